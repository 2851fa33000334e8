#include "core/start_refusal.h"

#include <algorithm>
#include <cstdio>

#include "console/platform/exit_path.h"
#include "console/platform/text_output.h"

void ShowStopMessage(std::string_view firstLine, std::string_view secondLine) {
    platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ClearWindow();
    platform::WriteLineText(firstLine);
    platform::WriteText(secondLine);
    // Restoring the terminal takes the screen away: the same lines are shown after it.
    char text[256];
    const int n =
        std::snprintf(text, sizeof text, "%.*s\n%.*s", static_cast<int>(firstLine.size()),
                      firstLine.data(), static_cast<int>(secondLine.size()), secondLine.data());
    platform::SetExitMessage(
        {text, n > 0 ? std::min(static_cast<std::size_t>(n), sizeof text - 1) : 0});
}

void RefuseStart(std::string_view firstLine, std::string_view secondLine) {
    platform::SetTextBackground(0);
    platform::SetTextColor(15);
    ShowStopMessage(firstLine, secondLine);
    platform::ExitProgram(StartRefusedExitCode);
}
