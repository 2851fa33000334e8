/*
 * Ends a start-up that cannot go on: the reason goes on the cleared screen, the explanation is
 * handed over for the exit, and the caller's code ends the program.
 */
#include "core/start_refusal.h"

#include "platform/process/exit_path.h"
#include "platform/terminal/text_output.h"

// Sets no colours and returns, so the caller must choose them beforehand and end the program
// itself.
void ShowStopMessage(std::string_view firstLine, std::string_view secondLine,
                     std::string_view explanation) {
    platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ClearWindow();
    platform::WriteLineText(firstLine);
    platform::WriteText(secondLine);
    // Restoring the terminal takes the screen away: the reason is told again after it.
    platform::SetExitMessage(explanation);
}

void RefuseStart(std::string_view firstLine, std::string_view secondLine, int exitCode,
                 std::string_view explanation) {
    platform::SetTextBackground(0);
    platform::SetTextColor(15);
    ShowStopMessage(firstLine, secondLine, explanation);
    platform::ExitProgram(exitCode);
}
