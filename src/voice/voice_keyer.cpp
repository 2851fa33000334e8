#include "voice/voice_keyer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/terminal/text_page.h"
#include "platform/time/timer.h"
#include "platform/sound/voice.h"
#include "platform/sound/voice_files.h"
#include "core/program_state.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/message_player.h"
#include "keyer/morse_engine.h"
#include "shared/key_code.h"
#include "shared/len_str.h"
#include "platform/sound/wav_file.h"

namespace voice {

namespace {

constexpr std::uint8_t SsbMode = 1, FmMode = 3, TwoMetreBand = 3;
// The status panel's keyer column, row 6 after the speed: screen columns 54..59.
constexpr int IndicatorCell = (6 - 1) * 80 + (54 - 1);
constexpr int IndicatorWidth = 6;

struct VoiceKeyerState {
    // F1..F10 at 1..10, converted for the output at start-up; empty: no message. Read-only
    // once loaded.
    std::array<std::vector<std::int16_t>, MessageCount + 1> messages;
    // Why each file of F1..F10 at 1..10 was refused; null: played, or no file.
    std::array<const platform::WavRefusal*, MessageCount + 1> refusals{};
    LenStr<60> notice;

    // Under the tick lock: what plays, and the new line's mode for the tick routines.
    std::uint32_t lastId = 0;
    std::uint32_t playingId = 0; // 0: nothing plays
    int playingNumber = 0;
    bool playingCq = false; // its end ends the CQ, as the end-of-CQ mark does in CW
    bool lineSpoken = true; // the start values: SSB on 80 m
};

VoiceKeyerState state;

bool SpokenMode(std::uint8_t band, std::uint8_t mode) {
    return mode == SsbMode || (mode == FmMode && band == TwoMetreBand);
}

// The message a key plays: F1..F10 theirs, Insert F10, or F9 on a duplicate line.
int MessageOfKey(std::uint8_t scanCode) {
    if (scanCode >= scan::F1 && scanCode <= scan::F10) {
        return scanCode - scan::F1 + 1;
    }
    if (scanCode == scan::Insert) {
        return programState.dupeFlag ? 9 : 10;
    }
    return 0;
}

// Written into the page's cells directly, as the screen clock is, since a message also ends
// on the output's thread; the panel's colours are already there.
void ShowIndicator(int number) {
    char text[IndicatorWidth + 1] = "      ";
    if (number > 0) {
        std::memcpy(text, "GL.F", 4);
        text[4] = number == 10 ? '1' : static_cast<char>('0' + number);
        text[5] = number == 10 ? '0' : ' ';
    }
    for (int i = 0; i < IndicatorWidth; ++i) {
        platform::SetPageCharacter(IndicatorCell + i, static_cast<std::uint8_t>(text[i]));
    }
    platform::NoteTickPageChange();
}

void StartMessageHeld(int number, bool cq) {
    platform::VoiceOutput* output = platform::InstalledVoiceOutput();
    const bool wasPlaying = state.playingId != 0;
    state.lastId = state.lastId == UINT32_MAX ? 1 : state.lastId + 1;
    state.playingId = state.lastId;
    state.playingNumber = number;
    state.playingCq = cq;
    output->Play(state.messages[static_cast<std::size_t>(number)], state.playingId);
    // A message that replaces another keeps the PTT on.
    if (!wasPlaying) {
        platform::SetVoicePtt(true);
    }
    ShowIndicator(number);
}

void EndedHeld() {
    state.playingId = 0;
    state.playingNumber = 0;
    state.playingCq = false;
    platform::SetVoicePtt(false);
    ShowIndicator(0);
}

// The output's thread, when a message has played to its end.
void VoiceEnded(std::uint32_t id) {
    platform::HoldTicks hold(platform::tickLock);
    if (id == 0 || id != state.playingId) {
        return; // stopped or replaced meanwhile
    }
    if (state.playingCq) {
        cqCounter = 0;
    }
    EndedHeld();
}

// Whether a key plays its message now: a spoken mode, an output, and the message.
bool Speaks(int number) {
    return number > 0 && SpokenMode(programState.currentBand, programState.currentMode) &&
           platform::InstalledVoiceOutput() != nullptr && MessageLoaded(number);
}

// What SendFunctionKey does around its queueing, for a spoken message: the CW being sent
// stops (the tone and a message never mix), any key suspends the automatic CQ and F1 lifts
// the suspension, and Insert starts the line's type-ahead.
void PlayKeyHeld(std::uint8_t scanCode, int number) {
    if (!sendQueue.Empty()) {
        StopSendingHeld();
        sendQueue.Clear();
    }
    if (keyerSettings.cqAuto) {
        cqSuspended = true;
    }
    if (scanCode == scan::F1 && cqSuspended) {
        cqSuspended = false;
        cqCounter = static_cast<std::int32_t>(
            std::max<std::int64_t>(INT32_MIN, std::int64_t{keyerSettings.cqIntervalTicks} - 5));
    }
    if (scanCode == scan::Insert) {
        programState.insertUsed = true;
        typeAhead.Clear();
        typeAheadOn = true;
    }
    StartMessageHeld(number, scanCode == scan::F1);
}

constexpr platform::WavRefusal Unreadable{"cannot be read", "nieczytelny"};
constexpr platform::WavRefusal TooLong{"longer than 60 s", "ponad 60 s"};
// The message line from column 3 to 60, one cell kept free.
constexpr std::size_t NoticeRoom = 57;

// The notice of the start-up: each refused file with its reason, as many as fit (the count
// of the others after them), and the keys that fall back to CW for want of a sound output.
void MakeNotice(bool messagesWithoutOutput) {
    const char* tail = messagesWithoutOutput ? "brak dzwieku: F1-F10 na CW" : "";
    int refused = 0;
    for (const platform::WavRefusal* refusal : state.refusals) {
        refused += refusal != nullptr ? 1 : 0;
    }
    char text[160] = "";
    std::size_t length = 0;
    const auto append = [&](const char* part) {
        const int added = std::snprintf(text + length, sizeof text - length, "%s", part);
        length = std::min(sizeof text - 1, length + static_cast<std::size_t>(std::max(added, 0)));
    };
    int listed = 0;
    for (int number = 1; number <= MessageCount; ++number) {
        const platform::WavRefusal* refusal = state.refusals[static_cast<std::size_t>(number)];
        if (refusal == nullptr) {
            continue;
        }
        char entry[48];
        // One file alone named in full; with others, or beside the tail, only its key.
        if (refused == 1 && *tail == '\0') {
            std::snprintf(entry, sizeof entry, "Zly plik VOICE/F%d.WAV: %s", number,
                          refusal->polish);
        } else {
            std::snprintf(entry, sizeof entry, "%sF%d %s", listed == 0 ? "Zle VOICE: " : ", ",
                          number, refusal->polish);
        }
        // What follows must still fit: the count of the files left out, the tail.
        char more[16] = "";
        if (refused - listed > 1) {
            std::snprintf(more, sizeof more, " (+%d)", refused - listed - 1);
        }
        const std::size_t needed = length + std::strlen(entry) + std::strlen(more) +
                                   (*tail != '\0' ? 2 + std::strlen(tail) : 0);
        if (listed > 0 && needed > NoticeRoom) {
            std::snprintf(more, sizeof more, " (+%d)", refused - listed);
            append(more);
            break;
        }
        append(entry);
        ++listed;
    }
    if (*tail != '\0') {
        append(length > 0 ? "; " : "");
        append(tail);
    }
    state.notice = std::string_view(text, length);
}

// The file of one message read into bytes and checked: why it cannot be played, or null
// (missing then tells whether there is a file at all).
const platform::WavRefusal* ReadMessage(int number, std::vector<std::uint8_t>& bytes,
                                        platform::WavFormat& format, bool& missing) {
    const platform::VoiceFileRead read = platform::ReadVoiceFile(number, bytes);
    missing = read == platform::VoiceFileRead::Missing;
    if (missing) {
        return nullptr;
    }
    if (read == platform::VoiceFileRead::Failed) {
        return &Unreadable;
    }
    const platform::WavRefusal* refusal = platform::ReadWavFormat(bytes, format);
    if (refusal == nullptr &&
        format.frames > std::uint64_t{MaxMessageSeconds} * format.sampleRateHz) {
        refusal = &TooLong;
    }
    return refusal;
}

// One message read, checked and converted; false when its file cannot be played, with
// why in the refusals.
bool LoadMessage(int number, std::vector<std::uint8_t>& bytes, bool& found) {
    found = false;
    platform::WavFormat format;
    bool missing = false;
    const platform::WavRefusal* refusal = ReadMessage(number, bytes, format, missing);
    if (missing) {
        return true;
    }
    state.refusals[static_cast<std::size_t>(number)] = refusal;
    if (refusal != nullptr) {
        return false;
    }
    found = true;
    if (platform::VoiceOutput* output = platform::OpenVoiceOutput()) {
        const std::uint32_t rate = output->SampleRateHz();
        std::vector<std::int16_t>& samples = state.messages[static_cast<std::size_t>(number)];
        samples.resize(platform::ConvertedLength(format, rate));
        platform::ConvertWav(bytes, format, rate, samples);
    }
    return true;
}

// The voice output's end of a message comes to VoiceEnded, and the keyer stops, asks and
// starts messages through the voice keyer: installed at start-up and by the reset.
void InstallVoiceRoutines() {
    platform::SetVoiceEndedRoutine(VoiceEnded);
    SetMessagePlayer(MessagePlayer{StopVoiceHeld, VoicePlayingHeld, StartVoiceCqHeld});
}

} // namespace

void LoadVoiceMessages() {
    InstallVoiceRoutines();
    std::vector<std::uint8_t> bytes;
    int found = 0;
    for (int number = 1; number <= MessageCount; ++number) {
        bool present = false;
        LoadMessage(number, bytes, present);
        found += present ? 1 : 0;
    }
    MakeNotice(found > 0 && platform::InstalledVoiceOutput() == nullptr);
}

std::string VoiceFileList() {
    LoadVoiceMessages();
    std::string list;
    std::vector<std::uint8_t> bytes;
    for (int number = 1; number <= MessageCount; ++number) {
        char line[160];
        const platform::WavRefusal* refusal = VoiceFileRefusal(number);
        const bool present =
            refusal != nullptr ||
            platform::ReadVoiceFile(number, bytes) != platform::VoiceFileRead::Missing;
        std::snprintf(line, sizeof line, "VOICE/F%d.WAV: %s%s\n", number,
                      refusal != nullptr ? "refused: " : present ? "taken" : "none",
                      refusal != nullptr ? refusal->english : "");
        list += line;
    }
    return list;
}

std::string VoiceRefusalLines() {
    std::string lines;
    std::vector<std::uint8_t> bytes;
    for (int number = 1; number <= MessageCount; ++number) {
        platform::WavFormat format;
        bool missing = false;
        if (const platform::WavRefusal* refusal = ReadMessage(number, bytes, format, missing)) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "talmir: voice message VOICE/F%d.WAV is refused: %s (its key keys CW)\n",
                          number, refusal->english);
            lines += line;
        }
    }
    return lines;
}

const platform::WavRefusal* VoiceFileRefusal(int number) {
    return number >= 1 && number <= MessageCount
               ? state.refusals[static_cast<std::size_t>(number)]
               : nullptr;
}

std::string_view VoiceNotice() {
    return state.notice.View();
}

bool MessageLoaded(int number) {
    return number >= 1 && number <= MessageCount &&
           !state.messages[static_cast<std::size_t>(number)].empty();
}

void SendMessageKey(std::uint8_t scanCode) {
    const int number = MessageOfKey(scanCode);
    if (Speaks(number)) {
        platform::HoldTicks hold(platform::tickLock);
        PlayKeyHeld(scanCode, number);
        return;
    }
    {
        platform::HoldTicks hold(platform::tickLock);
        StopVoiceHeld();
    }
    SendFunctionKey(scanCode);
}

bool PlayFinishMessage() {
    if (!Speaks(3)) {
        return false;
    }
    platform::HoldTicks hold(platform::tickLock);
    PlayKeyHeld(scan::F3, 3);
    return true;
}

void StopVoiceHeld() {
    if (state.playingId == 0) {
        return;
    }
    if (platform::VoiceOutput* output = platform::InstalledVoiceOutput()) {
        output->Stop();
    }
    EndedHeld();
}

void ShowPlayingMessage() {
    platform::HoldTicks hold(platform::tickLock);
    ShowIndicator(state.playingNumber);
}

bool VoicePlayingHeld() {
    return state.playingId != 0;
}

int PlayingMessageHeld() {
    return state.playingNumber;
}

bool VoiceDupeNotice() {
    platform::HoldTicks hold(platform::tickLock);
    if (state.playingId == 0) {
        return false;
    }
    if (MessageLoaded(9)) {
        StartMessageHeld(9, false); // in place of the message, the PTT kept on
    } else {
        StopVoiceHeld();
    }
    return true;
}

void SendDuplicateNotice() {
    if (!VoiceDupeNotice()) {
        SendDupeNotice();
    }
}

bool StartVoiceCqHeld() {
    if (!state.lineSpoken || platform::InstalledVoiceOutput() == nullptr || !MessageLoaded(1)) {
        return false;
    }
    StartMessageHeld(1, true);
    return true;
}

void NoteLineModeHeld(std::uint8_t band, std::uint8_t mode) {
    state.lineSpoken = SpokenMode(band, mode);
}

void ResetVoiceKeyer() {
    platform::HoldTicks hold(platform::tickLock);
    for (std::vector<std::int16_t>& message : state.messages) {
        message.clear();
    }
    state.notice.Clear();
    state.refusals.fill(nullptr);
    state.lastId = 0;
    state.playingId = 0;
    state.playingNumber = 0;
    state.playingCq = false;
    state.lineSpoken = true;
    InstallVoiceRoutines();
}

} // namespace voice
