#include "platform/terminal/live/terminal_keyboard.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include "platform/process/exit_path.h"
#include "platform/process/live/signals.h"
#include "platform/time/timer.h"
#include "platform/ports/ports.h"

namespace platform::live {
namespace {

// Counts the ticks' changes of the page: the key wait polls it beside the terminal.
std::atomic<int> pageChangeFd{-1};

void WakeForPageChange() {
    if (const int fd = pageChangeFd.load(); fd >= 0) {
        const std::uint64_t one = 1;
        ssize_t ignored = write(fd, &one, sizeof one);
        (void)ignored;
    }
}

int PageChangeFd() {
    static const int fd = [] {
        const int made = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        pageChangeFd.store(made);
        return made;
    }();
    return fd;
}

void DrainPageChanges(int fd) {
    std::uint64_t count = 0;
    ssize_t ignored = read(fd, &count, sizeof count);
    (void)ignored;
}

} // namespace

TerminalKeyboard::TerminalKeyboard(int inputFd, Display* display, MicrosClock nowMicros)
    : inputFd_(inputFd), display_(display), nowMicros_(nowMicros) {
    if (PageChangeFd() >= 0) {
        SetTickPageChangeNotifier(WakeForPageChange);
        // A port device's failure or notice wakes the wait the same way.
        SetPortEventNotifier(WakeForPageChange);
    }
}

std::int64_t MonotonicNowMicros() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1'000;
}

void TerminalKeyboard::FlushDisplay(std::int64_t nowMicros) {
    if (display_ != nullptr) {
        display_->Flush();
    }
    lastFlushMicros_ = nowMicros;
}

bool TerminalKeyboard::ReadInput(std::int64_t timeoutMicros, bool rigEvents) {
    // The signal descriptor is always there once the handlers are installed; the radio's only
    // while a field editor waits for it. Unused slots hold -1, which poll passes over.
    struct pollfd fds[4 + MaxInputEvents] = {
        {inputFd_, POLLIN, 0},
        {SignalWakeFd(), POLLIN, 0},
        {rigEvents && rig_ != nullptr ? rig_->WakeFd() : -1, POLLIN, 0},
        {PageChangeFd(), POLLIN, 0}};
    for (int i = 0; i < MaxInputEvents; ++i) {
        const WatchedInput& input = inputs_[i];
        fds[4 + i] = {rigEvents && !input.pending ? input.fd : -1, POLLIN, 0};
    }
    const int timeoutMs =
        timeoutMicros < 0 ? -1 : static_cast<int>((timeoutMicros + 999) / 1000);
    const int ready = poll(fds, 4 + MaxInputEvents, timeoutMs);
    if (ready < 0) {
        return errno == EINTR; // a signal came (a new size, say): its pipe may be drained
    }
    if (ready == 0) {
        return false;
    }
    bool woken = false;
    if ((fds[3].revents & POLLIN) != 0) {
        DrainPageChanges(fds[3].fd);
        woken = true;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        ServiceSignals();
        woken = true; // a new size wants drawing
    }
    if ((fds[2].revents & POLLIN) != 0) {
        rigEventPending_ = true;
    }
    for (int i = 0; i < MaxInputEvents; ++i) {
        if ((fds[4 + i].revents & POLLIN) != 0) {
            inputs_[i].pending = true;
        }
    }
    if ((fds[0].revents & POLLIN) != 0) {
        // No more than the decoder has room for: what stays unread waits in the terminal until
        // the program takes the keys before it (a paste, typing while the program is busy).
        std::uint8_t buffer[256];
        const std::size_t room = std::min(sizeof buffer, decoder_.Room());
        if (room == 0) {
            return woken;
        }
        const ssize_t got = read(inputFd_, buffer, room);
        if (got > 0) {
            decoder_.Feed(buffer, static_cast<std::size_t>(got), nowMicros_());
            return woken;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            return woken;
        }
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
        return woken;
    }
    // The terminal is gone (end of input or a hang-up): end as on SIGHUP.
    ExitProgram(128 + SIGHUP, ExitReason::Signal);
}

bool TerminalKeyboard::KeyWaiting() {
    ServiceSignals();
    ReadInput(0);
    const std::int64_t now = nowMicros_();
    if (now - lastFlushMicros_ > PollFlushMicros) {
        FlushDisplay(now);
    }
    return decoder_.HasKey(now);
}

KeyCode TerminalKeyboard::WaitKey() { return Wait(false); }

KeyCode TerminalKeyboard::WaitKeyOrRigEvent() { return Wait(true); }

bool TerminalKeyboard::WatchInput(int fd, KeyCode key) {
    for (WatchedInput& input : inputs_) {
        if (input.fd < 0) {
            input = {fd, key, false};
            return true;
        }
    }
    return false;
}

KeyCode TerminalKeyboard::Wait(bool events) {
    FlushDisplay(nowMicros_());
    for (;;) {
        ServiceSignals();
        std::int64_t now = nowMicros_();
        if (decoder_.HasKey(now)) {
            return decoder_.TakeKey(now);
        }
        // Keys first: a change of the radio waits behind what the operator typed.
        if (events && rigEventPending_) {
            rigEventPending_ = false;
            return RigEventKey;
        }
        if (events && TakePortEvent()) {
            return PortEventKey;
        }
        if (events && TakeMinuteTurn()) {
            return MinuteEventKey;
        }
        if (events) {
            for (WatchedInput& input : inputs_) {
                if (input.pending) {
                    input.pending = false;
                    return input.key;
                }
            }
        }
        // Asleep until a key, the end of a lone Escape's wait, a signal, a change of the
        // radio or a page change.
        const std::int64_t deadline = decoder_.DeadlineMicros();
        if (ReadInput(deadline >= 0 ? std::max<std::int64_t>(deadline - now, 0) : -1,
                      events)) {
            FlushDisplay(nowMicros_());
        }
    }
}

} // namespace platform::live
