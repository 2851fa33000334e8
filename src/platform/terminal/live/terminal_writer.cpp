#include "platform/terminal/live/terminal_writer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/process/live/signals.h"

namespace platform::live {

TerminalWriter::TerminalWriter() : signalCame_(TerminationSignalCame) {}

void TerminalWriter::Open(int fd) {
    Close();
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    fd_ = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0); // blocking, but still ours
    }
    abandoned_ = false;
}

void TerminalWriter::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

void TerminalWriter::Write(const char* data, std::size_t size) {
    std::size_t done = 0;
    int stalledMs = 0;
    while (done < size && !abandoned_) {
        const ssize_t n = write(fd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            stalledMs = 0;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            abandoned_ = true; // the terminal is gone
            break;
        }
        // The terminal does not take more now. It is waited for as long as it takes, but a
        // termination signal lets the program end: after a short grace the rest is given up.
        if (signalCame_() && stalledMs >= AbandonAfterMs) {
            abandoned_ = true;
            break;
        }
        pollfd ready{fd_, POLLOUT, 0};
        poll(&ready, 1, WriteWaitSliceMs);
        stalledMs += WriteWaitSliceMs;
    }
}

} // namespace platform::live
