#include "platform/files/contest_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"

namespace platform {
namespace {

struct ContestLockState {
    int fd = -1;   // the locked lock file, open for the whole run
    FileName name; // its name on disk
};

ContestLockState lockState;

// An exclusive lock on the whole file, owned by the open file description.
int TryLock(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &whole);
}

// The process id written into the file by the program that holds it, 0 when none is there.
long PidIn(int fd) {
    char text[24] = {};
    const ssize_t length = pread(fd, text, sizeof text - 1, 0);
    if (length <= 0) {
        return 0;
    }
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

void WriteOwnPid(int fd) {
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(getpid()));
    // Only a help for the message of a refused start: a failure here changes nothing.
    if (ftruncate(fd, 0) == 0 && length > 0) {
        ssize_t written = pwrite(fd, text, static_cast<std::size_t>(length), 0);
        (void)written;
    }
}

} // namespace

ContestLockOutcome LockContest(std::string_view lockFileName) {
    const FileName name = NameToWrite(lockFileName);
    if (lockState.fd >= 0) {
        if (name.View() == lockState.name.View()) {
            return {ContestLockResult::Taken, 0, 0};
        }
        ReleaseContestLock(); // a test's program started on another contest
    }
    const FilePath path = PathOf(name.View());
    // The program that held the lock removes the file as it ends: a lock taken on the file it
    // had just removed is worth nothing, so the lock is taken again on the file the name now
    // gives until the two are the same.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = open(path.text, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            return {ContestLockResult::Failed, 0, errno};
        }
        if (TryLock(fd) != 0) {
            const int error = errno;
            ContestLockOutcome outcome{ContestLockResult::Failed, 0, error};
            if (error == EAGAIN || error == EACCES) {
                outcome = {ContestLockResult::HeldElsewhere, PidIn(fd), 0};
            }
            close(fd);
            return outcome;
        }
        struct stat locked {};
        struct stat named {};
        if (fstat(fd, &locked) == 0 && stat(path.text, &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            WriteOwnPid(fd);
            lockState.fd = fd;
            lockState.name = name;
            return {ContestLockResult::Taken, 0, 0};
        }
        close(fd);
    }
    return {ContestLockResult::Failed, 0, EAGAIN};
}

void RemoveContestLockAtExit() {
    if (lockState.fd >= 0) {
        // Removed while still held, so no other start can take a lock on this file.
        unlink(PathOf(lockState.name.View()).text);
        ReleaseContestLock();
    }
}

void ReleaseContestLock() {
    if (lockState.fd >= 0) {
        close(lockState.fd);
        lockState = ContestLockState{};
    }
}

} // namespace platform
