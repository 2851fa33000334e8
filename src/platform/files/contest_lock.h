#pragma once
// One program per contest: the running program holds an exclusive lock on a lock file beside
// the contest's files (NAME.LCK) for its whole run, so that a second start on the same
// contest stops before it touches a file instead of writing its records over the other's.
// The lock belongs to the open file (an open-file-description lock): the kernel releases it
// when the process ends in any way, a SIGKILL included, so no stale lock can be left. The
// file holds the process id of the program that holds it; the exit path removes it (a
// killed program leaves the file, unlocked, and the next start takes it over).

#include <string_view>

namespace platform {

enum class ContestLockResult {
    Taken,         // this program holds the lock now
    HeldElsewhere, // another process holds it
    Failed,        // the lock file cannot be opened or locked (error tells why)
};

struct ContestLockOutcome {
    ContestLockResult result = ContestLockResult::Failed;
    long otherPid = 0; // HeldElsewhere: the process id the file names, 0 when it names none
    int error = 0;     // Failed: the errno
};

// Takes the lock on the lock file of that name in the working directory, made when missing,
// and writes this process's id into it. Taking it again while held here is Taken.
ContestLockOutcome LockContest(std::string_view lockFileName);

// Gives the lock up (the next start of a test's program takes it anew); the live program
// keeps it until the process ends.
void ReleaseContestLock();

// The end of the program's run (the exit path, after the files are saved): the lock file is
// removed and the lock given up. Nothing when no lock is held.
void RemoveContestLockAtExit();

} // namespace platform
