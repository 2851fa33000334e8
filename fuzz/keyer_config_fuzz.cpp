// Loads arbitrary bytes as a keyer configuration file through the chooser: any file must load
// or be refused (and LoadConfig say which, with the file's name), without ending the program,
// a crash or undefined behaviour; a refused file leaves the settings as they were, a loaded
// one sets those it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/process/exit_path.h"
#include "platform/test/test_platform.h"
#include "platform/terminal/text_output.h"
#include "console/message_line.h"
#include "console/window_stack.h"
#include "core/program_reset.h"
#include "keyer/keyer_settings.h"
#include "reports/keyer_config_file.h"
#include "reports/keyer_config_dialogs.h"
#include "shared/key_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::test::TestPlatform pc;
    ResetProgram();
    platform::ResetExitPath();
    ResetWindowStack();
    ReturnToLogWindow();
    pc.files.WriteFile("FUZZ.SET", std::string_view(reinterpret_cast<const char*>(data), size));
    pc.keyboard.Press(KeyEnter);
    const KeyerSettings before = keyerSettings;
    bool loaded = false;
    LenStr<12> loadedName;
    try {
        loaded = LoadConfig(loadedName);
    } catch (const platform::test::ProgramExit&) {
        std::abort();
    }
    ProgramConfig read;
    ConfigReadFault fault;
    const bool loads = ReadConfigFile("FUZZ.SET", read, fault);
    if (loads != (fault.kind == ConfigReadFault::Kind::None) || loaded != loads ||
        (loaded && loadedName.View() != "FUZZ.SET") ||
        keyerSettings.speedWpm != (loads ? read.speedWpm : before.speedWpm) ||
        keyerSettings.toneHz != (loads ? read.toneHz : before.toneHz) ||
        keyerSettings.cqIntervalTicks != (loads ? read.cqIntervalTicks : before.cqIntervalTicks)) {
        std::abort();
    }
    ResetWindowStack();
    return 0;
}
