#include "core/startup.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "console/message_line.h"
#include "bandmap/band_map.h"
#include "bandmap/band_map_file.h"
#include "commands/command_line.h"
#include "commands/main_screen.h"
#include "console/dialog.h"
#include "platform/files/contest_lock.h"
#include "platform/process/exit_codes.h"
#include "platform/process/exit_path.h"
#include "platform/files/files.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/line_input.h"
#include "platform/process/program.h"
#include "platform/sound/speaker.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "platform/process/reason.h"
#include "console/text_utils.h"
#include "console/window_stack.h"
#include "core/clock_texts.h"
#include "core/confirm_quit.h"
#include "core/contest_setup.h"
#include "core/entry_loop.h"
#include "core/installed_files.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/param_file.h"
#include "core/program_state.h"
#include "core/start_refusal.h"
#include "editor/log_page.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "reports/contest_archive_chooser.h"
#include "reports/kept_keyer_settings.h"
#include "scoring/call_database.h"
#include "scoring/duplicates.h"
#include "scoring/master_calls.h"
#include "scoring/multipliers.h"
#include "scoring/statistics.h"
#include "voice/voice_keyer.h"

namespace {

// The column header on the top line of the log frame; the double lines are byte CDh.
constexpr std::string_view LogHeader =
    "#\xCD\xCDUTC\xCD\xCD\xCD\xCDZNAK\xCD\xCD\xCD\xCD\xCD\xCD\xCDPASMO\xCDRS\xCD\xCDRR\xCD\xCD"
    "Nr+Loc/Pow\xCD"
    "EM\xCD\xCDP";
static_assert(LogHeader.size() == 51);

void StartValues() {
    programState = ProgramState{};
    LinkKeyingDrivers();
    platform::HoldTicks hold(platform::tickLock);
    typeAhead.Clear();
    typeAheadOn = false;
    cqSuspended = false;
    cqCounter = 0;
    keyerSettings.cqIntervalTicks = 0;
    keyerSettings.qrqStep = 0;
    keyerSettings.cutNumbers = true;
    workClockOn = true;
    multiplierCount = 0;
    ResetCallDatabase();
    morseEngine.engineVector = FindFreeVector();
}

void RequireCountyFile() {
    if (platform::FileExists(CountyFileName)) {
        LoadCountyFile();
        if (!CountyFileHasCounties()) {
            // Every multiplier would be 0 without a word.
            RefuseStart("BLAD! Plik POWIATY.DAT nie zawiera powiatow ",
                        "Wykonanie programu wstrzymane.", platform::ExitCountyFileEmpty,
                        "talmir: the county file POWIATY.DAT gives no county: no line follows\n"
                        "[MNOZNIKI], or the first one is blank. Every multiplier would be 0.\n");
        }
        return;
    }
    const std::string_view directory = InstalledDataDirectory();
    char explanation[512];
    std::snprintf(explanation, sizeof explanation,
                  "talmir: the county file POWIATY.DAT is not in the current directory.\n"
                  "The installed sample is %.*s/POWIATY.DAT; copy it here and start again:\n"
                  "  cp %.*s/POWIATY.DAT .\n",
                  static_cast<int>(directory.size()), directory.data(),
                  static_cast<int>(directory.size()), directory.data());
    ShowStopMessage("BLAD! Brak pliku POWIATY.DAT ", "Wykonanie programu wstrzymane.", explanation);
    // Not a regular end: nothing was logged, and a script must see that.
    platform::ExitProgram(platform::ExitCountyFileMissing);
}

void ClearScreen() {
    platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ClearWindow();
}

void KeyerDefaults() {
    platform::HoldTicks hold(platform::tickLock);
    RestartCharacter();
    keyerSettings.speedWpm = 32;
    keyerSettings.spaceRatio = 1.0;
    keyerSettings.dashFactor = 900;
    ComputeTiming(keyerSettings.speedWpm);
    // 2E8h belongs to no port until the parameter file names the contest's port.
    keyerSettings.keyingRegister = 0x2E8;
    keyerSettings.toneHz = 500;
}

// The name given on the command line, upper-cased and cut to eight characters. It names
// files in the working directory, so a name that the prompt would refuse (a path, a dot)
// stops the start before anything is created.
void TakeArgumentName() {
    const std::string_view argument = platform::Argument(1);
    const LenStr<8> name = UpperLatin(LenStr<8>(argument));
    if (!IsValidFileName(name)) {
        // The name as given, at most 40 bytes, its control bytes and bytes above 127 shown as
        // '?' (a line end would break the message, half a UTF-8 letter the terminal).
        char shown[41];
        const std::size_t length = std::min(argument.size(), sizeof shown - 1);
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(argument[i]);
            shown[i] = byte < 0x20 || byte >= 0x7F ? '?' : argument[i];
        }
        shown[length] = '\0';
        char message[96];
        std::snprintf(message, sizeof message, "BLAD! Niedozwolona nazwa zawodow: \"%s\"", shown);
        char explanation[320];
        std::snprintf(explanation, sizeof explanation,
                      "talmir: the contest name \"%s\" is refused: it is the base of file\n"
                      "names in the current directory, so it must not be empty or hold a blank,\n"
                      "a control character, a letter outside ASCII or any of\n"
                      "( ) * + , . / : ; < = > ? [ \\ ]\n",
                      shown);
        RefuseStart(message, "Wykonanie programu wstrzymane.", platform::ExitContestNameRefused,
                    explanation);
    }
    programState.contestName = name;
}

void AskContestName() {
    ShowContestArchive(5, 9, 73, "*.PAR", 12);
    platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    LenStr<8> name;
    do {
        // A refused answer is cleared before the question is asked again.
        platform::GoTo(5, 23);
        platform::ClearToEndOfLine();
        platform::WriteText("Podaj nazwe pliku zawodow (max. 8 liter) : ");
        LenStr<8> typed;
        platform::ReadLineText(typed);
        name = RemoveChar(typed, ' ');
    } while (!IsValidFileName(name));
    CloseDialog(sharedDialogSlot);
    programState.contestName = name;
}

// Two programs on one contest would each write their records over the other's: the contest
// is locked for the whole run before any of its files is touched, and a start on a contest
// that another program holds stops here.
void RequireContestLock() {
    LenStr<12> lockName = programState.contestName;
    lockName.Append(".LCK");
    const platform::ContestLockOutcome outcome = platform::LockContest(lockName.View());
    const auto contest = programState.contestName.View();
    const int contestLength = static_cast<int>(contest.size());
    if (outcome.result == platform::ContestLockResult::HeldElsewhere) {
        char pid[32] = "";
        if (outcome.otherPid > 0) {
            std::snprintf(pid, sizeof pid, " (process %ld)", outcome.otherPid);
        }
        char first[96];
        std::snprintf(first, sizeof first, "BLAD! Zawody %.*s sa otwarte w innym programie%s",
                      contestLength, contest.data(), pid);
        char explanation[256];
        std::snprintf(explanation, sizeof explanation,
                      "talmir: the contest %.*s is open in another talmir%s; two programs on\n"
                      "one contest would write over each other's contacts. Nothing was changed.\n",
                      contestLength, contest.data(), pid);
        RefuseStart(first, "Wykonanie programu wstrzymane.", platform::ExitContestInUse,
                    explanation);
    }
    if (outcome.result == platform::ContestLockResult::Failed) {
        const auto name = lockName.View();
        const int nameLength = static_cast<int>(name.size());
        char first[96];
        std::snprintf(first, sizeof first, "BLAD! Nie mozna zapisac pliku %.*s: %s", nameLength,
                      name.data(), platform::ErrorText(outcome.error));
        char explanation[192];
        std::snprintf(explanation, sizeof explanation,
                      "talmir: the contest's lock %.*s cannot be taken (%s). Nothing was\n"
                      "changed.\n",
                      nameLength, name.data(), platform::ErrorText(outcome.error));
        RefuseStart(first, "Wykonanie programu wstrzymane.", platform::ExitContestFileUnwritable,
                    explanation);
    }
}

// A rewrite that was cut short (the program killed, the machine off) leaves its temporary
// file beside the file it was to replace; the start clears them away, for every file the
// program writes whole: the contest's own, the callsign databases and the keyer set-ups.
void RemoveStaleTemporaryFiles() {
    for (const std::string_view extension :
         {".LOG", ".PAR", ".FRQ", ".KEY", ".BMP", ".CBR", ".ADI", ".HTML", ".BAK"}) {
        LenStr<13> name = programState.contestName;
        name.Append(extension);
        platform::RemoveStaleTemporaries(name.View());
    }
    for (const std::string_view name : {HfDatabaseFileName, VhfDatabaseFileName,
                                        std::string_view("*.SET")}) {
        platform::RemoveStaleTemporaries(name);
    }
}

// The parameter file and the log are written at every end and each contact as it is
// finished: a file that cannot be written is found now, before a contact is logged that
// would then be lost.
void RequireWritableContestFiles() {
    for (const LenStr<12>& name : {ParamFileName(), LogFileName()}) {
        const int error = platform::ProbeWritable(name.View());
        if (error != 0) {
            char first[96];
            std::snprintf(first, sizeof first, "BLAD! Nie mozna zapisac pliku %.*s: %s",
                          static_cast<int>(name.Length()), name.chars.data(),
                          platform::ErrorText(error));
            char explanation[192];
            std::snprintf(explanation, sizeof explanation,
                          "talmir: %.*s cannot be written (%s); a contact logged now would be\n"
                          "lost. Nothing was changed.\n",
                          static_cast<int>(name.Length()), name.chars.data(),
                          platform::ErrorText(error));
            RefuseStart(first, "Plik nie zostal zmieniony. Wykonanie programu wstrzymane.",
                        platform::ExitContestFileUnwritable, explanation);
        }
    }
}

// The message line holds one notice; when the start said more, they are all shown together
// in a window over the log while the time is confirmed, so that none is lost behind the next.
// The last stays on the message line.
void ConfirmTimeWithNotices(const KeptMessages& notices) {
    if (notices.count < 2) {
        TimeDialog();
        return;
    }
    static DialogSlot noticesSlot;
    platform::SetTextBackground(6);
    OpenDialog(1, 9, 61, 10 + notices.count, " UWAGI ", DoubleFrame, noticesSlot);
    platform::ClearWindow();
    platform::SetTextColor(15);
    for (int i = 0; i < notices.count; ++i) {
        platform::GoTo(1, i + 1);
        platform::WriteText(notices.texts[i].View());
    }
    TimeDialog();
    CloseDialog(noticesSlot);
}

// The master call file of the option, when one is named: a file that does not load is said
// at the start, and the check list goes on without it.
LenStr<80> masterCallsNotice;

void LoadMasterCallFile() {
    masterCallsNotice.Clear();
    if (MasterCallsFile().empty()) {
        return;
    }
    char reason[platform::ReasonSize];
    if (!LoadMasterCalls(MasterCallsFile(), reason, sizeof reason)) {
        masterCallsNotice = "  BLAD ";
        masterCallsNotice.Append(MasterCallsFile().substr(0, 24));
        masterCallsNotice.Append(": ");
        masterCallsNotice.Append(std::string_view(reason).substr(0, 24));
        masterCallsNotice.Append("; lista bez niego");
    }
}

void DrawLogFrame() {
    ClearScreen();
    DrawDoubleBox(1, 8, 61, 20, 7);
    platform::GoTo(7, 8);
    for (char c : LogHeader) {
        platform::SetTextColor(c == '\xCD' ? 7 : 11);
        platform::WriteChar(c);
    }
    platform::SetTextBackground(2);
    platform::SetWindow(2, 9, 60, 19);
    platform::ClearWindow();
    platform::SetTextColor(15);
}

} // namespace

void RunProgram() {
    platform::ResetTextOutput();
    ResetWindowStack();
    StartValues();
    RequireCountyFile();
    AllocateCallDatabase();
    ClearScreen();
    ReadPortTables();
    AllocateLog();
    programState.currentBand = 1;
    programState.currentMode = 1;
    KeyerDefaults();

    if (platform::ArgumentCount() >= 1) {
        TakeArgumentName();
    } else {
        AskContestName();
    }
    RequireContestLock();
    RemoveStaleTemporaryFiles();
    RequireWritableContestFiles();
    if (!platform::FileExists(ParamFileName())) {
        ContestSetup();
    }

    DrawLogFrame();
    if (platform::FileExists(ParamFileName())) {
        ReadParams();
        LoadKeptKeyerSettings();
        if (platform::FileExists(LogFileName())) {
            LoadLog();
            ShowLastPage();
        }
    }
    SaveFilesOnSignal();

    LoadCallDatabase();
    LoadMasterCallFile();
    LoadBandMapFile(BandMapNowSeconds());
    voice::LoadVoiceMessages();
    DrawStatusPanel(IdentifyPort(), {});
    RefreshStatistics(logTable.newIndex, 1);
    {
        platform::HoldTicks hold(platform::tickLock);
        keyerSettings.toneOn = true;
    }
    RunCommand("POMOC");
    CheckDuplicate("SP", "", "");
    StartKeepingMessages();
    // Said once, on the message line below the duplicate window: what a terminal multiplexer
    // needs set for the keys (the notices after it matter more and write over it), and that
    // a machine without sound works silently.
    if (!platform::KeyboardNotice().empty()) {
        ShowMessageLine(platform::KeyboardNotice(), 60);
    }
    // The keyer's timer without real-time priority: keying may come late under load.
    if (!platform::TimerNotice().empty()) {
        ShowMessageLine(platform::TimerNotice(), 60);
    }
    if (!platform::SpeakerNotice().empty()) {
        ShowMessageLine(platform::SpeakerNotice());
    }
    // A voice message that cannot be played, by name, and voice keys that fall back to CW.
    if (!voice::VoiceNotice().empty()) {
        ShowMessageLine(voice::VoiceNotice(), 60);
    }
    ShowCallDatabaseNotice();
    if (!KeptSettingsNotice().empty()) {
        ShowMessageLine(KeptSettingsNotice(), 60);
    }
    if (!masterCallsNotice.Empty()) {
        ShowMessageLine(masterCallsNotice.View(), 60);
    }
    if (!LogRepairNotice().empty()) {
        ShowMessageLine(LogRepairNotice(), 60);
    }
    // Last, so that nothing covers it: a practice run must know that no port keys.
    if (!KeyingPortNotice().empty()) {
        ShowMessageLine(KeyingPortNotice(), 60);
    }
    ConfirmTimeWithNotices(StopKeepingMessages());
    InstallKeyer();
    SelectLogWindow();
    RunEntryLoop();
}
