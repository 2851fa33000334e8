/*
 * Makes TCP connections whose wait a stop can interrupt, and wraps the eventfd counters that carry
 * such signals between threads. ConnectTcp tries the addresses in the order the lookup gives them
 * and leaves a connect still in progress to AwaitConnect. The first socket that connects is
 * returned and is the caller's to close; those that failed are closed here.
 */
#include "platform/net/live/tcp_connect.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "console/platform/reason.h"

namespace platform::net::live {
namespace {

// Waits for a non-blocking connect: 0 connected, else the errno (ETIMEDOUT, ECANCELED on a
// stop).
int AwaitConnect(int fd, int timeoutMillis, int stopFd) {
    pollfd fds[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMillis);
    if (ready == 0) {
        return ETIMEDOUT;
    }
    if (ready < 0) {
        return errno;
    }
    // Looked at before the socket's own result, so a stop wins when both are ready.
    if ((fds[1].revents & POLLIN) != 0) {
        return ECANCELED;
    }
    // A failed connect also ends the wait for a writable socket; SO_ERROR tells success from
    // failure.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

} // namespace

int ConnectTcp(const NetTarget& target, int timeoutMillis, int stopFd, char* reason,
               std::size_t reasonSize) {
    // Copied into a buffer of its own: nothing is allocated here but what the system's name
    // lookup takes.
    char host[256];
    std::snprintf(host, sizeof host, "%.*s", static_cast<int>(target.host.Length()),
                  target.host.View().data());
    char port[8];
    std::snprintf(port, sizeof port, "%u", static_cast<unsigned>(target.port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = getaddrinfo(host, port, &hints, &found);
    if (lookup != 0) {
        FormatReason(reason, reasonSize, "%s", gai_strerror(lookup));
        return -1;
    }
    // Stands only if the lookup gives no address to try; otherwise the last failure is the one
    // reported.
    int error = ECONNREFUSED;
    int connected = -1;
    for (addrinfo* address = found; address != nullptr && connected < 0; address = address->ai_next) {
        const int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                              address->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        if (connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
            connected = fd;
            break;
        }
        error = errno == EINPROGRESS ? AwaitConnect(fd, timeoutMillis, stopFd) : errno;
        if (error == 0) {
            connected = fd;
        } else {
            close(fd);
            // A stop gives up on the remaining addresses; any other error goes on to the next.
            if (error == ECANCELED) {
                break;
            }
        }
    }
    freeaddrinfo(found);
    if (connected < 0) {
        FormatReason(reason, reasonSize, "%s", std::strerror(error));
        return -1;
    }
    const int one = 1;
    // Short requests go out at once instead of being held back until earlier data is acknowledged.
    setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return connected;
}

int MakeEventFd() { return eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

void SignalEventFd(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

void DrainEventFd(int fd) {
    // One read sets the count back to 0 however many signals were added; at 0 the non-blocking
    // read returns at once.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(fd, &count, sizeof count);
}

// Negative millis become 0, since poll would take them as a wait without end. A failed poll also
// returns true, so a caller that needs the full time checks its own deadline.
bool PauseOn(int fd, int millis) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, millis < 0 ? 0 : millis) > 0) {
        DrainEventFd(fd);
        return false;
    }
    return true;
}

} // namespace platform::net::live
