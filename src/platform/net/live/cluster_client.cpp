#include "platform/net/live/cluster_client.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "console/platform/reason.h"
#include "platform/net/live/tcp_connect.h"

namespace platform::net::live {

ClusterClient::~ClusterClient() { Stop(); }

bool ClusterClient::Start(const NetTarget& target, char* reason, std::size_t reasonSize) {
    target_ = target;
    return StartThread("cluster", reason, reasonSize);
}

void ClusterClient::Stop() { StopThread(); }

bool ClusterClient::TakeEvent(ClusterEvent& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == 0) {
        DrainEventFd(wakeFd_);
        return false;
    }
    event = ring_[head_];
    head_ = (head_ + 1) % RingSize;
    --count_;
    // The thread reads again only once half the ring is free, so a full ring is refilled in
    // large reads rather than a byte at a time.
    if (full_ && count_ <= RingSize / 2) {
        full_ = false;
        SignalEventFd(requestFd_);
    }
    return true;
}

void ClusterClient::Send(std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t room = sizeof outgoing_ - outgoingLength_;
    const std::size_t n = std::min(room, text.size());
    std::memcpy(outgoing_ + outgoingLength_, text.data(), n);
    outgoingLength_ += n;
    SignalEventFd(requestFd_);
}

void ClusterClient::Drop(std::uint32_t connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (connection != connection_) {
        return;
    }
    dropWanted_ = true;
    SignalEventFd(requestFd_);
}

void ClusterClient::Settled() {
    std::lock_guard<std::mutex> lock(mutex_);
    settled_ = true;
}

void ClusterClient::WakeAgain() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ > 0) {
        SignalEventFd(wakeFd_);
    }
}

void ClusterClient::Publish(const ClusterEvent& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The reads are sized to the free slots, so the ring always has room here.
    if (count_ == RingSize) {
        return;
    }
    ring_[(head_ + count_) % RingSize] = event;
    ring_[(head_ + count_) % RingSize].connection = connection_;
    ++count_;
    SignalEventFd(wakeFd_);
}

std::size_t ClusterClient::FreeSlots() {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t free = RingSize - count_;
    // Room for one line more than the bytes read gives: a prompt, the end of the connection.
    // Below a quarter of the ring the thread waits for the foreground instead.
    if (free < RingSize / 4) {
        full_ = true;
        return 0;
    }
    return free - 2;
}

bool ClusterClient::Retry(ClusterEventKind kind, const char* text) {
    ClusterEvent event;
    event.kind = kind;
    event.text = text;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (settled_) {
            retrySeconds_ = FirstRetrySeconds;
            settled_ = false;
        }
        outgoingLength_ = 0;
        dropWanted_ = false;
    }
    event.retrySeconds = retrySeconds_;
    Publish(event);
    const int millis = static_cast<int>(retrySeconds_ * 1000);
    retrySeconds_ = std::min(retrySeconds_ * 2, LastRetrySeconds);
    // Text sent or a drop asked for while no connection is open only end the wait early;
    // the stop ends it for good.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (!stopping_.load()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return true;
        }
        PauseOn(requestFd_, static_cast<int>(left.count()));
    }
    return false;
}

void ClusterClient::Run() {
    while (!stopping_.load()) {
        char reason[128] = "";
        const int fd = ConnectTcp(target_, ConnectTimeoutMillis, requestFd_, reason, sizeof reason);
        if (stopping_.load()) {
            if (fd >= 0) {
                close(fd);
            }
            break;
        }
        if (fd < 0) {
            if (!Retry(ClusterEventKind::Unreachable, reason)) {
                break;
            }
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++connection_;
            dropWanted_ = false;
            outgoingLength_ = 0;
        }
        ClusterEvent connected;
        connected.kind = ClusterEventKind::Connected;
        Publish(connected);
        splitter_.Reset();
        const bool goOn = Serve(fd);
        close(fd);
        if (!goOn || !Retry(ClusterEventKind::Closed, "")) {
            break;
        }
    }
}

bool ClusterClient::ReadSome(int fd) {
    const std::size_t free = FreeSlots();
    if (free == 0) {
        return true; // the ring is full: the node waits until the foreground takes lines
    }
    std::uint8_t buffer[4096];
    const ssize_t got = recv(fd, buffer, std::min(free, sizeof buffer), 0);
    if (got == 0) {
        return false;
    }
    if (got < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    splitter_.Feed(buffer, static_cast<std::size_t>(got),
                   [this](std::string_view line, bool cut, bool binary) {
                       ClusterEvent event;
                       event.kind = ClusterEventKind::Line;
                       event.text = line;
                       event.cut = cut;
                       event.binary = binary;
                       Publish(event);
                   });
    return true;
}

bool ClusterClient::WriteOut(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (outgoingLength_ == 0) {
        return true;
    }
    const ssize_t sent = send(fd, outgoing_, outgoingLength_, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    std::memmove(outgoing_, outgoing_ + sent, outgoingLength_ - static_cast<std::size_t>(sent));
    outgoingLength_ -= static_cast<std::size_t>(sent);
    return true;
}

bool ClusterClient::Serve(int fd) {
    bool promptWaits = false;
    for (;;) {
        bool roomForLines = false;
        bool sendWaits = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (dropWanted_) {
                dropWanted_ = false;
                return true;
            }
            roomForLines = !full_;
            sendWaits = outgoingLength_ > 0;
        }
        if (stopping_.load()) {
            return false;
        }
        // While the ring is full the socket is not watched at all (its hang-up included),
        // so the thread sleeps until the foreground makes room.
        const short wanted = static_cast<short>((roomForLines ? POLLIN : 0) | (sendWaits ? POLLOUT : 0));
        pollfd fds[2] = {{wanted != 0 ? fd : -1, wanted, 0}, {requestFd_, POLLIN, 0}};
        const int ready = poll(fds, 2, promptWaits ? PromptQuietMillis : -1);
        if (ready < 0 && errno != EINTR) {
            return true;
        }
        if (ready == 0 && promptWaits) {
            // The node is quiet with a line begun: a prompt that waits for an answer.
            ClusterEvent event;
            event.kind = ClusterEventKind::Prompt;
            event.text = splitter_.Pending();
            splitter_.DropPending();
            Publish(event);
            promptWaits = false;
            continue;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            DrainEventFd(requestFd_);
        }
        if ((fds[0].revents & POLLOUT) != 0 && !WriteOut(fd)) {
            return true;
        }
        if (!roomForLines && (fds[0].revents & (POLLHUP | POLLERR)) != 0) {
            return true; // gone while the ring was full: what it still held is lost with it
        }
        if (roomForLines && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            if (!ReadSome(fd)) {
                return true;
            }
            promptWaits = splitter_.Pending().size() > 0 && !splitter_.cut;
        }
    }
}

} // namespace platform::net::live
