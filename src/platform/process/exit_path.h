#pragma once
// The one way out of the program. Whatever ends it — the quit confirmation, a run-time error,
// SIGTERM, SIGHUP, SIGINT, a crash signal — passes through ExitProgram, which runs the hooks
// that the subsystems registered, stage by stage, and then ends the process:
//   Keying    stop the sending, key up, release the port lines (every reason)
//   Ticks     stop the tick thread (every reason but a crash)
//   SaveFiles write the parameter file and the log (termination signals only)
//   Terminal  restore the terminal (every reason)
// Hooks must be safe to run more than once. On a crash they run inside the signal handler and
// must keep to async-signal-safe work.

#include <string_view>

namespace platform {

enum class ExitReason { Regular, RuntimeError, Signal, Crash };
enum class ExitStage { Keying, Ticks, SaveFiles, Terminal };
constexpr int ExitStageCount = 4;

using ExitHook = void (*)(ExitReason reason);

// Registers the hook of a stage (one per stage; nullptr removes it).
void SetExitHook(ExitStage stage, ExitHook hook);

[[noreturn]] void ExitProgram(int exitCode, ExitReason reason = ExitReason::Regular);

// A message that the program's end shows once the terminal is restored (what a stop at
// start-up wrote on the screen, which the restore takes away). Lines end with '\n'; the text
// is cut to 1024 bytes.
void SetExitMessage(std::string_view text);

// What a run-time error adds to its number (the file and the system's reason), shown after
// "Runtime error N" once the terminal is restored; cut to 256 bytes. Cleared by ResetExitPath.
void SetRuntimeErrorDetail(std::string_view text);

// While code is not 0, every end with a non-zero exit code ends with code instead (what was
// reported, a run-time error's number too, stays as it was): a run whose every failure means
// one thing to its caller, such as the summary's reading of a contest. 0 ends it.
void SetFailureExitCode(int code);

// Runs the hooks of one stage for a reason, without ending; used by the crash handler.
void RunExitStage(ExitStage stage, ExitReason reason);

// Removes every hook and clears the exiting state, for tests.
void ResetExitPath();

} // namespace platform
