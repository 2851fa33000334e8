#pragma once
// The post-contest summary as a run of its own, without the terminal screen: the contest
// named by the first argument is read as the program reads it at start-up (county file,
// parameter file, log, scored), nothing of it is written, and NAME.HTML is made.

#include <string>

#include "platform/process/exit_codes.h"

// Returns the text summary for standard output; a contest that cannot be read ends the
// program with a message and a non-zero exit code.
std::string RunSummary();

// The exit code of a summary that could not be made (missing or refused input).
constexpr int SummaryFailedExitCode = platform::ExitSummaryFailed;
