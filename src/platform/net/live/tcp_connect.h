#pragma once
// A TCP connection made without blocking the caller past a deadline or a stop: the name is
// looked up, each address tried with a non-blocking connect, and the wait ends early when the
// stop descriptor becomes readable.

#include <cstddef>

#include "platform/net/net_target.h"

namespace platform::net::live {

// The connected socket (non-blocking, close-on-exec), or -1 with the reason.
int ConnectTcp(const NetTarget& target, int timeoutMillis, int stopFd, char* reason,
               std::size_t reasonSize);

// An event descriptor (readable while its count is not 0), and its writes and drain.
int MakeEventFd();
void SignalEventFd(int fd);
void DrainEventFd(int fd);

// Waits up to millis or until the descriptor is readable (then drained): true when the time
// ran out, false when the descriptor ended the wait.
bool PauseOn(int fd, int millis);

} // namespace platform::net::live
