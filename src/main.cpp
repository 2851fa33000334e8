// Start-up of the program: the command line, the live PC services, then the program itself
// (or the key test).
#include <cstdio>
#include <string>

#include "platform/terminal/code_page_437.h"
#include "platform/process/exit_codes.h"
#include "platform/process/exit_path.h"
#include "platform/process/live/headless_services.h"
#include "console/key_test.h"
#include "platform/ports/live/list_ports.h"
#include "platform/process/live/live_options.h"
#include "platform/rig/live/live_rig.h"
#include "platform/rig/live/rig_connection.h"
#include "platform/process/live/live_services.h"
#include "platform/process/reason.h"
#include "platform/time/live/live_timer.h"
#include "bandmap/band_map.h"
#include "platform/time/timer.h"
#include "core/startup.h"
#include "reports/cabrillo.h"
#include "reports/summary_run.h"
#include "scoring/master_calls.h"
#include "voice/voice_keyer.h"

namespace {

// Runs one start of the program from the command line to the exit code. The options are parsed
// once, and the modes are then tested in a fixed order: help, version, summary, voice list and
// port list each end the run by themselves. Only a start that passes them all goes on to the rig
// model check, the warnings on stderr and the live services, and then to the key test or the
// contest program. The order matters: text meant for the shell is written before
// InstallLiveServices, and the settings that follow it are in place before the chosen mode begins.
constexpr const char* Usage =
    "Usage: talmir [options] [CONTEST]\n"
    "\n"
    "A contest logger with a built-in CW keyer, in an 80x25 terminal.\n"
    "CONTEST is the name of the contest (at most 8 characters); without it the\n"
    "program lists the contests in the current directory and asks for one.\n"
    "\n"
    "Options:\n"
    "  --com1 DEV .. --com4 DEV  the device of a serial port: a path such as\n"
    "                            /dev/ttyUSB0, record:FILE, none, a keyer in host\n"
    "                            mode winkeyer:DEV[:BAUD] (1200 baud), or rig (the\n"
    "                            radio's own keyer, with --rigctld or --rig)\n"
    "  --lpt1 DEV .. --lpt3 DEV  the device of a parallel port: /dev/parport0,\n"
    "                            record:FILE, or none\n"
    "  --list-ports              list the ports found and how they are mapped\n"
    "  --keyer-ptt LEAD:TAIL     a WinKeyer's PTT output: keyed LEAD ms before the\n"
    "                            first element and TAIL ms after the last (default\n"
    "                            50:50), or none\n"
    "  --list-voice              list the voice messages VOICE/F1.WAV..F10.WAV, each\n"
    "                            taken or refused with why\n"
    "  --tone MODE               side-tone: auto, audio, pcspkr, wav:FILE or none\n"
    "  --voice MODE              voice messages (VOICE/F1.WAV..F10.WAV) in SSB:\n"
    "                            audio, wav:FILE or none\n"
    "  --key-test                show the PC name and code of each key pressed\n"
    "                            (Esc three times leaves)\n"
    "  --master FILE             the master call file of the check list (one call a\n"
    "                            line, # comments), in the contest's directory\n"
    "  --cabrillo VERSION        the Cabrillo version DRUKUJLOG writes: 2.0 (the\n"
    "                            default) or 3.0\n"
    "  --summary NAME            write NAME.HTML, a summary page of the contest NAME\n"
    "                            in the current directory, and print its totals;\n"
    "                            the contest's files are only read\n"
    "  --cluster HOST[:PORT]     take spots for the band map from a DX cluster\n"
    "                            node (telnet, port 7300 by default)\n"
    "  --spot-age MINUTES        how long a band map entry stays (default 30)\n"
    "  --rotctld HOST[:PORT]     turn the antenna on 2 m with a rotctld daemon\n"
    "                            (port 4533 by default)\n"
    "  --help                    this text\n"
    "  --version                 the program's version\n";

constexpr const char* ManualNote =
    "\n"
    "The manual page (man talmir) describes the keys, the commands, the files and the\n"
    "exit codes.\n";

// Printed between Usage and ManualNote when RigControlBuilt() is true; NoRigUsage takes the same
// place otherwise. Each of these parts begins with an empty line, which separates it from the text
// before it.
constexpr const char* RigUsage =
    "\n"
    "Rig control (the new line's band and mode follow the radio):\n"
    "  --rigctld HOST[:PORT]     the radio served by a rigctld daemon (port 4532\n"
    "                            by default)\n"
    "  --rig MODEL:DEVICE[:BAUD] open the radio itself: a model number of\n"
    "                            'rigctl --list' and its serial device\n"
    "  --ptt MODE                the PTT of voice messages: rig (the default) or\n"
    "                            none (the radio's VOX)\n"
    "  --ptt-delay MS            with --ptt rig, the audio starts MS milliseconds\n"
    "                            after the radio took the PTT (100 by default)\n"
    "  --ptt-tail MS             the PTT held MS milliseconds after a message's\n"
    "                            end (0 by default)\n";

// The long form of the warning, for stderr. NormalPriorityNotice says the same in one line of 55
// characters, short enough for a row of the 80-column screen.
constexpr const char* NormalPriorityWarning =
    "talmir: real-time priority is refused: the keyer runs at normal priority and may key up to\n"
    "a few ms late under load (join group audio, see 'Real-time keying' in the README)\n";
constexpr const char* NormalPriorityNotice =
    "Klucz bez priorytetu RT: dolacz do grupy audio (README)";

constexpr const char* NoRigUsage =
    "\n"
    "Rig control (--rigctld, --rig): not in this build (the rig-control library\n"
    "was not found when it was built).\n";

} // namespace

// A refused command line or an unknown rig model returns ExitUsage, and services that cannot be
// installed return ExitCannotStart. The modes that have done their work on installed services
// leave through ExitProgram instead of a plain return.
int main(int argc, char** argv) {
    platform::live::LiveOptions options;
    // One buffer serves three calls: the parsing, the model check and the live services. Each
    // failure prints it at once, so the text shown belongs to the call that has just failed.
    char reason[platform::ReasonSize] = "";
    if (!platform::live::ParseLiveOptions(argc, argv, options, reason, sizeof reason)) {
        std::fprintf(stderr, "talmir: %s\nTry 'talmir --help' for the options.\n", reason);
        return platform::ExitUsage;
    }
    // Tested before the version, so when both options are set only the help is printed.
    if (options.help) {
        std::fputs(Usage, stdout);
        std::fputs(platform::live::RigControlBuilt() ? RigUsage : NoRigUsage, stdout);
        std::fputs(ManualNote, stdout);
        return platform::ExitRegular;
    }
    if (options.version) {
        // The version text as the program shows it, its code page 437 bytes in UTF-8.
        std::printf("%s\n", platform::Cp437ToUtf8("TALMIR ver 1.5\xE1").c_str());
        return platform::ExitRegular;
    }
    // Set ahead of the modes below, so whichever of them runs finds the choice already made.
    // Without the option the variable keeps its initial value.
    if (options.cabrillo3) {
        cabrilloVersion = CabrilloVersion::V3;
    }
    // The summary is tested before the two lists, so it wins when several of these options are
    // set. RunSummary gives the whole page of totals as one string, and stdout is written only
    // after it has returned.
    if (!options.summary.empty()) {
        platform::live::InstallHeadlessServices({options.summary});
        const std::string text = RunSummary();
        std::fputs(text.c_str(), stdout);
        platform::ExitProgram(platform::ExitRegular);
    }
    // Needs the headless services but no contest name, hence the empty braces.
    if (options.listVoice) {
        platform::live::InstallHeadlessServices({});
        std::fputs(voice::VoiceFileList().c_str(), stdout);
        platform::ExitProgram(platform::ExitRegular);
    }
    // Stands before the model check and the priority test, so the ports can be listed with an
    // unknown rig model and without the keying warning. What ListPorts returns becomes the exit
    // code.
    if (options.listPorts) {
        return platform::live::ListPorts(options, stdout, stderr);
    }
    // The model is looked up in the rig-control library only now: the parsing loads nothing.
    if (options.rigModelGiven &&
        !platform::live::RigModelKnown(options.rig.model, reason, sizeof reason)) {
        std::fprintf(stderr,
                     "talmir: --rig: model %d is unknown to the rig-control library (%s)\n"
                     "Try 'talmir --help' for the options.\n",
                     options.rig.model, reason);
        return platform::ExitUsage;
    }
    // Said once, before the terminal is taken and on the message line at start-up: the keyer's
    // timer will run at normal priority, so its keying may come a few ms late under load.
    if (!options.keyTest && !platform::live::LiveTimer::RealTimePriorityAllowed()) {
        // The same fact goes two ways: to stderr now, and to the timer notice for later. The key
        // test skips both.
        std::fputs(NormalPriorityWarning, stderr);
        platform::SetTimerNotice(NormalPriorityNotice);
    }
    // Each voice message file refused, named with its reason where the shell keeps it; the
    // message line lists them again at start-up.
    if (!options.keyTest) {
        // VoiceRefusalLines runs on headless services, because the live ones are installed only
        // below, after the last of these lines for the shell.
        platform::live::InstallHeadlessServices({});
        std::fputs(voice::VoiceRefusalLines().c_str(), stderr);
    }
    // The last step that can refuse the start. When it fails, neither the key test nor the program
    // is entered.
    if (!platform::live::InstallLiveServices(options, reason, sizeof reason)) {
        std::fprintf(stderr, "talmir: %s\n", reason);
        return platform::ExitCannotStart;
    }
    SetMasterCallsFile(options.masterCalls);
    // Zero means that no age was given, so the band map keeps its own default. With --spot-age 15
    // the call is SetSpotAgeMinutes(15).
    if (options.spotAgeMinutes != 0) {
        SetSpotAgeMinutes(options.spotAgeMinutes);
    }
    // Both branches come back to the one ExitProgram call below when they return normally.
    if (options.keyTest) {
        platform::live::RunKeyTest();
    } else {
        RunProgram();
    }
    platform::ExitProgram(platform::ExitRegular);
}
