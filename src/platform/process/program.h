#pragma once
// The program's place in the system: its command-line arguments, random numbers, and the
// end of the process. Ending always goes through ExitProgram (exit_path.h), which calls
// Terminate last.

#include <cstdint>
#include <string_view>

namespace platform {

class Program {
public:
    virtual ~Program() = default;
    virtual int ArgumentCount() = 0;
    // 1-based as the command line counts; empty beyond the count.
    virtual std::string_view Argument(int index) = 0;
    // A uniform integer 0..n-1 (0 when n is 0).
    virtual std::uint32_t Random(std::uint32_t n) = 0;
    // Shows "Runtime error N" where the user sees it, after the terminal is restored, and
    // below it the detail when there is one (the file and the system's reason).
    virtual void ReportRuntimeError(int code, std::string_view detail) = 0;
    // Shows a message of the program's end (code page 437 text, lines ended by '\n') where the
    // user sees it once the terminal is restored.
    virtual void ReportExitMessage(std::string_view text) = 0;
    [[noreturn]] virtual void Terminate(int exitCode) = 0;
};

int ArgumentCount();
std::string_view Argument(int index);
std::uint32_t Random(std::uint32_t n);

} // namespace platform
