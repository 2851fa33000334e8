// Runs arbitrary call-field texts through the command line on a small machine: the first
// two bytes choose the machine (ports, keying port, band, speed, switches, the new line),
// the rest is the text. Every text must be answered without a crash, and:
// - a text that is no command changes neither the state nor the screen;
// - a text is a command exactly when it is one of the names or begins with a prefix name;
// - the keyer's numbers stay in their ranges and the fixed prefix covers the free lines;
// - after a command that writes the panel or a message, the output is the log window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/command_line.h"
#include "platform/test/screen_reader.h"
#include "platform/test/test_platform.h"
#include "platform/terminal/text_output.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "scoring/multipliers.h"

namespace {

constexpr std::string_view ExactNames[] = {"ADIF",       "ADIF3", "QRB",       "CZAS",
                                           "LISTA",      "KONIEC", "MNOZ",     "DB",
                                           "RTS",        "SPR",   "SKR",       "FIXSP",
                                           "POMOC",      "DRUKUJLOG", "DRUKUJLOG2",
                                           "DRUKUJLOG3", "PAM",   "ENTER"};
constexpr std::string_view PrefixNames[] = {"/", "COM", "LPT", "DZW", "QRQ", "CQCQ"};
// The commands whose answer on screen is the command line's own (panel, message line, bar).
constexpr std::string_view OwnOutputPrefixes[] = {"DB",  "SPR", "SKR", "DZW", "QRQ",      "CQCQ",
                                                  "PAM", "COM", "LPT", "RTS", "DRUKUJLOG",
                                                  "ENTER"};

bool IsCommandText(std::string_view text) {
    for (std::string_view name : ExactNames) {
        if (text == name) {
            return true;
        }
    }
    for (std::string_view name : PrefixNames) {
        if (text.starts_with(name)) {
            return true;
        }
    }
    return false;
}

bool WritesOwnOutput(std::string_view text) {
    for (std::string_view name : OwnOutputPrefixes) {
        if (text.starts_with(name)) {
            return true;
        }
    }
    return false;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string StateText() {
    const KeyerSettings& k = keyerSettings;
    const ProgramState& p = programState;
    std::string text;
    for (long value :
         {long{k.speedWpm}, long{k.qrqStep}, long{k.toneHz}, long{k.toneOn}, long{k.cutNumbers},
          long{k.cqAuto}, long{k.cqIntervalTicks}, long{k.keyingRegister}, long{p.fixedPrefix},
          long{p.databaseUse}, long{p.partialCheck}, long{cqCounter}, long{cqSuspended}}) {
        text += std::to_string(value) + ' ';
    }
    for (unsigned i = 1; i <= logTable.capacity; ++i) {
        text += std::string(logTable.Record(i).call.View()) + ',';
    }
    return text + std::string(portName.View());
}

void SetUpMachine(platform::test::TestPlatform& pc, std::uint8_t machine, std::uint8_t state) {
    const int serialCount = machine & 0x03;
    const int parallelCount = (machine >> 2) & 0x01;
    pc.MapPorts(serialCount, parallelCount);
    ReadPortTables();
    keyerSettings.keyingRegister = (machine & 0x08) != 0 ? 0x37A : 0x3FC;
    IdentifyPort();
    programState.currentBand = static_cast<std::uint8_t>(1 + (machine >> 4) % 3);
    keyerSettings.speedWpm = static_cast<std::uint8_t>(10 + (state & 0x3F));
    programState.fixedPrefix = (state & 0x40) != 0;
    keyerSettings.toneOn = (state & 0x80) != 0;
    programState.contestName = "FUZZ";
    countyTable.countyCount = 2;
    SetCounty(1, "GD", "Gdansk");
    SetCounty(2, "DZ", "Dzierzoniow");
    logTable.newIndex = static_cast<std::uint16_t>(1 + (machine >> 6) * 13);
    logTable.current = logTable.newIndex;
    platform::SetWindow(2, 9, 60, 19);
    platform::SetTextBackground(2);
    platform::SetTextColor(15);
}

void CheckAfterCommand(std::string_view text) {
    const KeyerSettings& k = keyerSettings;
    if (text.starts_with("QRQ")) {
        Check(k.speedWpm >= 60 ? k.qrqStep == 0 : k.speedWpm + k.qrqStep <= 60);
    }
    if (text.starts_with("CQCQ")) {
        Check(k.cqIntervalTicks > 0);
        Check(cqCounter == k.cqIntervalTicks - 5);
    }
    if (text == "FIXSP") {
        const std::string_view call = programState.fixedPrefix ? "SP" : "";
        for (unsigned i = logTable.newIndex; i <= logTable.capacity; ++i) {
            Check(logTable.Record(i).call == call);
        }
    }
    if (WritesOwnOutput(text)) {
        Check(platform::CurrentWindow() == (platform::WindowRect{1, 8, 59, 18}));
        Check(platform::TextAttribute() == 0x2F);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    platform::test::TestPlatform pc;
    pc.memory.SetLargestFreeBlock(100 * 40); // a table of 40 records
    ResetProgram();
    AllocateLog();
    SetUpMachine(pc, data[0], data[1]);
    // Esc for every tool a command opens: the calculator, the clock, the lists, the quit
    // question (declined), the help pages.
    for (int i = 0; i < 8; ++i) {
        pc.keyboard.Press(KeyEsc);
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string_view cut = text.substr(0, 14);
    const std::string stateBefore = StateText();
    const std::string screenBefore = platform::test::ScreenText();
    CommandResult result = CommandResult::NotACommand;
    bool keysRanOut = false;
    try {
        result = RunCommand(text);
    } catch (const platform::test::KeyScriptExhausted&) {
        // A dialog that wants more than Esc (the Cabrillo log's questions): its own matter.
        result = CommandResult::Done;
        keysRanOut = true;
    } catch (const platform::test::ProgramExit&) {
        std::abort(); // the quit question was declined: nothing may end the program
    }
    const int code = static_cast<int>(result);
    Check(code >= 0 && code <= 2);
    Check((result != CommandResult::NotACommand) == IsCommandText(cut));
    if (result == CommandResult::NotACommand) {
        Check(StateText() == stateBefore);
        Check(platform::test::ScreenText() == screenBefore);
        Check(pc.keyboard.Remaining() == 8);
    } else if (!keysRanOut) {
        CheckAfterCommand(cut);
    }
    ReleaseLog();
    return 0;
}
