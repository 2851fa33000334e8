/*
 * Turns terminal input into key codes while keeping the display, signals and radio events served.
 * Waiting and polling both go through ReadInput, which polls the descriptors and feeds the bytes
 * to the decoder; keys are then taken from the decoder, not from the terminal. The time of the
 * last flush is shared by both, so either one's flush postpones the next.
 */
#include "console/platform/live/terminal_keyboard.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "console/platform/exit_path.h"
#include "console/platform/live/signals.h"

namespace platform::live {

std::int64_t MonotonicNowMicros() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1'000;
}

void TerminalKeyboard::FlushDisplay(std::int64_t nowMicros) {
    if (display_ != nullptr) {
        display_->Flush();
    }
    // Noted even without a display; otherwise Wait would compute a timeout of 0 each round and
    // spin.
    lastFlushMicros_ = nowMicros;
}

void TerminalKeyboard::ReadInput(std::int64_t timeoutMicros, bool rigEvents) {
    // The signal descriptor is always there once the handlers are installed; the radio's only
    // while a field editor waits for it.
    struct pollfd fds[3] = {{inputFd_, POLLIN, 0},
                            {SignalWakeFd(), POLLIN, 0},
                            {rigEvents && rig_ != nullptr ? rig_->WakeFd() : -1, POLLIN, 0}};
    // Rounded up: 1 microsecond becomes 1 ms, not a busy loop of zero waits, while 0 stays 0. poll
    // skips the descriptors that are -1.
    const int timeoutMs = static_cast<int>((timeoutMicros + 999) / 1000);
    const int ready = poll(fds, 3, timeoutMs);
    // Timeout or an interrupted poll: Wait goes round again and serves the signals there.
    if (ready <= 0) {
        return;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        ServiceSignals();
    }
    if ((fds[2].revents & POLLIN) != 0) {
        rigEventPending_ = true;
    }
    // Input is tested before a hang-up, so bytes sent before the line closed are still read.
    if ((fds[0].revents & POLLIN) != 0) {
        std::uint8_t buffer[256];
        const ssize_t got = read(inputFd_, buffer, sizeof buffer);
        if (got > 0) {
            decoder_.Feed(buffer, static_cast<std::size_t>(got), MonotonicNowMicros());
            return;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            return;
        }
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
        return;
    }
    // The terminal is gone (end of input or a hang-up): end as on SIGHUP.
    ExitProgram(128 + SIGHUP, ExitReason::Signal);
}

bool TerminalKeyboard::KeyWaiting() {
    ServiceSignals();
    ReadInput(0);
    const std::int64_t now = MonotonicNowMicros();
    if (now - lastFlushMicros_ > PollFlushMicros) {
        FlushDisplay(now);
    }
    return decoder_.HasKey(now);
}

KeyCode TerminalKeyboard::WaitKey() { return Wait(false); }

KeyCode TerminalKeyboard::WaitKeyOrRigEvent() { return Wait(rig_ != nullptr); }

KeyCode TerminalKeyboard::Wait(bool rigEvents) {
    FlushDisplay(MonotonicNowMicros());
    for (;;) {
        ServiceSignals();
        std::int64_t now = MonotonicNowMicros();
        if (decoder_.HasKey(now)) {
            return decoder_.TakeKey(now);
        }
        // Keys first: a change of the radio waits behind what the operator typed.
        if (rigEvents && rigEventPending_) {
            // Several changes of the radio since the last report merge into one event.
            rigEventPending_ = false;
            return RigEventKey;
        }
        if (now - lastFlushMicros_ >= WaitFlushMicros) {
            FlushDisplay(now);
        }
        // If the last flush was 10 ms ago, 30 ms remain; a decoder deadline 5 ms away shortens
        // that to 5. A negative deadline means none.
        std::int64_t timeout = lastFlushMicros_ + WaitFlushMicros - now;
        const std::int64_t deadline = decoder_.DeadlineMicros();
        if (deadline >= 0) {
            timeout = std::min(timeout, deadline - now);
        }
        // A deadline already past gives 0, since a negative timeout could make poll wait forever.
        ReadInput(std::max<std::int64_t>(timeout, 0), rigEvents);
    }
}

} // namespace platform::live
