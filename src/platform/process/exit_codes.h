#pragma once
// The exit codes of the program: every code has one meaning, so that a script or a wrapper
// can tell why the program ended. The README's exit status table and the manual page list
// the same codes.
//
//   0          a regular end: the quit confirmed, Esc in the contest setup, --help,
//              --version, --list-ports, --summary, the key test left
//   1          the program could not start: no terminal, started in the background of
//              its terminal, the terminal or the timer could not be set up
//   2          an unknown option or an option without a usable value
//   2..5, 100..106, 203
//              "Runtime error N" (runtime_error.h): a failing file operation, a bad number
//              in a file, an exhausted heap; stderr says "Runtime error N"
//   10..99     a start that stops before the contest is opened, or a --summary that
//              cannot read the contest (the table below); nothing has been written
//   128 + N    ended by signal N (SIGHUP 129, SIGINT 130, SIGTERM 143, and every other
//              signal that ends a process by default) after saving the parameter file and
//              the log; a crash signal takes its default action after the key is up
//
// A new start-up stop takes the next free number of the 10..99 range and adds a line here,
// in the README and in docs/talmir.1.

namespace platform {

enum ExitCode : int {
    ExitRegular = 0,
    ExitCannotStart = 1,
    ExitUsage = 2,
    // Start-up stops.
    ExitCountyFileMissing = 10,  // POWIATY.DAT is not in the current directory
    ExitLogTooBig = 11,          // the log file holds more contacts than memory takes
    ExitContestNameRefused = 12, // the contest name on the command line is no file name
    ExitSummaryFailed = 13,      // --summary: the contest's files are missing or refused
    ExitCountyFileEmpty = 14,    // POWIATY.DAT gives no county that can count
    ExitContestFileUnwritable = 15, // the parameter file or the log cannot be written
    ExitLogDamaged = 16,         // most records of the log file are no contacts
    ExitContestInUse = 17,       // another program has the contest open (its lock is held)
};

} // namespace platform
