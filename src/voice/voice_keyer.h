#pragma once
// The voice keyer: the recorded messages VOICE/F1.WAV .. F10.WAV, played by the same keys as
// the CW messages when the new line's mode is spoken (SSB, or FM on 2 m) and the key has a
// message; a key without one keeps its CW function. F1 is the CQ and the automatic CQ repeats
// it; Insert plays F10 (the report and exchange, said after the operator has said the call),
// or F9 on a duplicate. A message plays until its end, Esc, another message key or the
// duplicate notice; the radio's PTT is keyed for its length, and the status panel shows which
// message plays.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sound/wav_file.h"

namespace voice {

constexpr int MessageCount = 10;
// A longer recording is refused at start-up: the messages are held in memory.
constexpr std::uint32_t MaxMessageSeconds = 60;

// Start-up: reads and converts the messages for the voice output, once.
void LoadVoiceMessages();
// The start-up's one line about them (each file refused, named with its reason, as many as
// fit; voice keys that fall back to CW for want of a sound device); empty when there is
// nothing to say.
std::string_view VoiceNotice();
// Why the file of message number 1..10 was refused at start-up; nullptr when it plays or
// there is none.
const platform::WavRefusal* VoiceFileRefusal(int number);
// For --list-voice, with the files service installed: the messages read as at start-up and
// one line for each file, "VOICE/F2.WAV: refused: 8-bit samples (...)", "VOICE/F1.WAV:
// taken" or "VOICE/F5.WAV: none".
std::string VoiceFileList();
// Said on stderr before the terminal is taken, with the files service installed: one line
// for each file refused, "talmir: voice message VOICE/F2.WAV is refused: 8-bit samples
// (...) (its key keys CW)"; empty when none is. Reads the files without keeping them.
std::string VoiceRefusalLines();
// Whether message number 1..10 plays when its key is pressed in a spoken mode.
bool MessageLoaded(int number);

// A function key F1..F10 or Insert of the log line: its voice message when the mode is
// spoken and the message exists, otherwise its CW function (SendFunctionKey). Any message
// key stops the message that plays.
void SendMessageKey(std::uint8_t scanCode);

// A line finished with '+': true when F3's message was played for it (as F3 would play it),
// false when the CW text is to be queued.
bool PlayFinishMessage();

// With the ticks held off. Stops the message that plays, PTT released; nothing when none
// plays. Part of every StopSending.
void StopVoiceHeld();
bool VoicePlayingHeld();
// The message that plays (1..10), or 0.
int PlayingMessageHeld();

// The duplicate notice, foreground: true when a message was playing; it is then stopped and
// F9's message played when there is one, and the CW notice is not sent.
bool VoiceDupeNotice();

// The notice of a duplicate: VoiceDupeNotice, and where no message was playing the keyer's
// CW notice (SendDupeNotice).
void SendDuplicateNotice();

// The clock tick routine's automatic CQ, with the ticks held off: true when F1's message
// was started in place of the CW text. Its end counts as the end of the CQ.
bool StartVoiceCqHeld();

// The new line's band and mode as the tick routines see them, with the ticks held off: set
// whenever the new line is prepared.
void NoteLineModeHeld(std::uint8_t band, std::uint8_t mode);

// The status panel's indicator of the message that plays, drawn again (after the panel).
void ShowPlayingMessage();

// No messages, nothing playing; the voice-ended routine registered, and the voice keyer
// installed as the keyer's message player.
void ResetVoiceKeyer();

} // namespace voice
