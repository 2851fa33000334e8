// Loads arbitrary bytes as a keyer configuration file through the chooser: any file must load
// or end in the run-time error of a bad number, without a crash or undefined behaviour, and
// a refused file must leave the settings as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/platform/exit_path.h"
#include "console/platform/test/test_platform.h"
#include "console/platform/text_output.h"
#include "console/window_stack.h"
#include "core/program_reset.h"
#include "keyer/keyer_display.h"
#include "keyer/keyer_settings.h"
#include "reports/program_config.h"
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
    try {
        LoadConfig();
    } catch (const platform::test::ProgramExit& exit) {
        if (exit.exitCode != 106 || keyerSettings.speedWpm != before.speedWpm ||
            keyerSettings.toneHz != before.toneHz ||
            keyerSettings.cqIntervalTicks != before.cqIntervalTicks) {
            std::abort();
        }
    }
    ResetWindowStack();
    return 0;
}
