/*
 * Keeps a rotator's position current by asking a daemon for it over TCP, and passes turn requests
 * the other way. Run connects, hands the socket to Serve until the connection fails, publishes a
 * blank reading and waits before the next try. Within Serve a request is sent and its answer read
 * before the next one goes out, so answers are matched to requests by order alone. Readings and
 * the wanted turn cross between the threads under mutex_.
 */
#include "platform/net/live/rotator_client.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "console/platform/reason.h"
#include "platform/net/live/tcp_connect.h"
#include "platform/net/rotctld_protocol.h"

namespace platform::net::live {

RotatorClient::~RotatorClient() { Stop(); }

bool RotatorClient::Start(const NetTarget& target, char* reason, std::size_t reasonSize) {
    target_ = target;
    return StartThread("rotator", reason, reasonSize);
}

void RotatorClient::Stop() { StopThread(); }

// The reading is filled in even when nothing changed. The flag and wakeFd_ are cleared under one
// lock, so a Publish cannot fall between them and have its signal drained unseen.
bool RotatorClient::TakeChange(RotatorReading& reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    reading = latest_;
    if (!changed_) {
        return false;
    }
    changed_ = false;
    DrainEventFd(wakeFd_);
    return true;
}

RotatorReading RotatorClient::Latest() {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

void RotatorClient::TurnTo(int azimuthDegrees) {
    std::lock_guard<std::mutex> lock(mutex_);
    // There is a single slot: a second turn asked for before the thread takes the first replaces
    // it, and one asked for while disconnected waits for the next connection.
    turnWanted_ = true;
    turnDegrees_ = FoldAzimuth(azimuthDegrees);
    SignalEventFd(requestFd_);
}

void RotatorClient::Publish(const RotatorReading& reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reading == latest_) {
        return;
    }
    latest_ = reading;
    changed_ = true;
    SignalEventFd(wakeFd_);
}

void RotatorClient::Run() {
    while (!stopping_.load()) {
        char reason[128] = "";
        const int fd = ConnectTcp(target_, AnswerMillis, requestFd_, reason, sizeof reason);
        bool goOn = true;
        if (fd >= 0) {
            splitter_.Reset();
            linesHeld_ = lineTaken_ = 0;
            goOn = Serve(fd);
            close(fd);
        }
        if (!goOn || stopping_.load()) {
            break;
        }
        Publish(RotatorReading{});
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReconnectMillis);
        // A turn request ends PauseOn early but not the wait: the loop sleeps again for what is
        // left, and turnWanted_ stays set for the next Serve.
        while (!stopping_.load()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            PauseOn(requestFd_, static_cast<int>(left.count()));
        }
    }
}

// The socket is non-blocking, so send may take part of the text or none. The pointer moves on by
// what was taken, and a full send buffer is waited on for at most AnswerMillis at a time.
bool RotatorClient::SendText(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t sent = send(fd, text, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return false;
            }
            pollfd entry{fd, POLLOUT, 0};
            if (poll(&entry, 1, AnswerMillis) <= 0) {
                return false;
            }
            continue;
        }
        text += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Lines left from an earlier read are handed out first. The deadline covers the whole call: half a
// line after 1500 ms leaves 500 ms for the rest. The view returned points into lines_, which a
// later call may overwrite, so it has to be parsed before the next one.
std::optional<std::string_view> RotatorClient::NextLine(int fd) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerMillis);
    while (lineTaken_ == linesHeld_) {
        lineTaken_ = linesHeld_ = 0;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || stopping_.load()) {
            return std::nullopt;
        }
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        std::uint8_t buffer[256];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            return std::nullopt;
        }
        if (got < 0) {
            continue;
        }
        splitter_.Feed(buffer, static_cast<std::size_t>(got), [this](std::string_view line, bool, bool) {
            // A daemon answers a line or two at a time; more than four unread lines are no
            // answer of ours and only the first are kept.
            if (linesHeld_ < 4) {
                // Copied because the splitter reuses its text after the callback; a line has at
                // most 255 characters and fits.
                std::memcpy(lines_[linesHeld_], line.data(), line.size());
                lineLengths_[linesHeld_] = line.size();
                ++linesHeld_;
            }
        });
    }
    const std::size_t k = lineTaken_++;
    return std::string_view(lines_[k], lineLengths_[k]);
}

bool RotatorClient::Serve(int fd) {
    for (;;) {
        if (stopping_.load()) {
            return false;
        }
        bool turn = false;
        int degrees = 0;
        {
            // Taken and cleared in one locked step, so a turn asked for from here on is kept for
            // the next round.
            std::lock_guard<std::mutex> lock(mutex_);
            turn = turnWanted_;
            degrees = turnDegrees_;
            turnWanted_ = false;
        }
        bool refused = Latest().turnRefused;
        if (turn) {
            char request[32];
            const std::size_t length = FormatTurnRequest(degrees, request, sizeof request);
            if (!SendText(fd, request, length)) {
                return true;
            }
            const std::optional<std::string_view> answer = NextLine(fd);
            const std::optional<int> code = answer ? ReportCode(*answer) : std::nullopt;
            if (!code) {
                return true;
            }
            refused = *code != 0;
        }
        if (!SendText(fd, "p\n", 2)) {
            return true;
        }
        const std::optional<std::string_view> first = NextLine(fd);
        if (!first) {
            return true;
        }
        std::optional<int> azimuth = PositionDegrees(*first);
        if (!azimuth) {
            // "RPRT -n": the daemon answers but cannot read the rotator.
            if (!ReportCode(*first)) {
                return true;
            }
            Publish(RotatorReading{});
        } else {
            // The elevation is not used but has to be read, or it would be taken for the answer to
            // the next request.
            const std::optional<std::string_view> elevation = NextLine(fd);
            if (!elevation) {
                return true;
            }
            RotatorReading reading;
            reading.answering = true;
            reading.azimuthDegrees = FoldAzimuth(*azimuth);
            reading.turnRefused = refused;
            Publish(reading);
        }
        // TurnTo signals requestFd_, so a turn asked for during this pause goes out without
        // waiting for the rest of PollMillis.
        PauseOn(requestFd_, PollMillis);
    }
}

} // namespace platform::net::live
