#include "core/start_refusal.h"

#include "console/keys.h"
#include "console/platform/exit_path.h"
#include "console/platform/text_output.h"

void RefuseStart(std::string_view firstLine, std::string_view secondLine) {
    // The message stays until a key is pressed: the terminal is restored when the program
    // ends, and the operator must have read why it did not start.
    platform::SetTextBackground(0);
    platform::SetTextColor(15);
    platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ClearWindow();
    platform::WriteLineText(firstLine);
    platform::WriteLineText(secondLine);
    platform::EndLine();
    platform::WriteText("Nacisnij dowolny klawisz...");
    ReadKeyCode();
    platform::ExitProgram(StartRefusedExitCode);
}
