/*
 * Implements the clock, heap and program services with host calls. Sleeping doubles as a point
 * where the foreground thread notices a termination signal and leaves through ServiceSignals.
 * Texts for the user go to stderr, converted from code page 437 to UTF-8, and Terminate is the
 * last step.
 */
#include "platform/process/live/live_system.h"

#include "platform/terminal/code_page_437.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <time.h>

#include "platform/process/live/signals.h"

namespace platform::live {
namespace {

std::int64_t Micros(clockid_t clock) {
    struct timespec now {};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1'000;
}

} // namespace

std::int64_t LiveClock::HostUtcMicros() {
    return Micros(CLOCK_REALTIME);
}

std::int64_t LiveClock::MonotonicMicros() {
    return Micros(CLOCK_MONOTONIC);
}

void LiveClock::SleepMicros(std::int64_t micros) {
    if (micros > 0) {
        struct timespec until {};
        clock_gettime(CLOCK_MONOTONIC, &until);
        // The sum may pass one second and is carried: 900'000'000 ns plus a sleep of 1'200'000 us
        // gives 1'100'000'000, so tv_sec grows by 2 and tv_nsec is 100'000'000.
        const std::int64_t nanos = until.tv_nsec + (micros % 1'000'000) * 1'000;
        until.tv_sec += static_cast<time_t>(micros / 1'000'000 + nanos / 1'000'000'000);
        until.tv_nsec = static_cast<long>(nanos % 1'000'000'000);
        // The deadline is absolute, so a sleep resumed after a signal does not get longer.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
            if (PendingTerminationSignal() != 0 && OnForegroundThread()) {
                break;
            }
        }
    }
    // Outside the check for micros, so a sleep of 0 also serves a pending signal.
    if (PendingTerminationSignal() != 0 && OnForegroundThread()) {
        ServiceSignals();
    }
}

void* LiveMemory::Allocate(std::size_t bytes) {
    // malloc(0) may return null, which would look like an exhausted heap.
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void LiveMemory::Release(void* block, std::size_t) {
    std::free(block);
}

LiveProgram::LiveProgram(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)), random_(std::random_device{}()) {}

std::string_view LiveProgram::Argument(int index) {
    if (index < 1 || index > ArgumentCount()) {
        return {};
    }
    return arguments_[static_cast<std::size_t>(index - 1)];
}

std::uint32_t LiveProgram::Random(std::uint32_t n) {
    // With 0, n - 1 would wrap to the largest 32-bit value.
    if (n == 0) {
        return 0;
    }
    // Each draw changes the generator's state, so threads take turns.
    std::lock_guard lock(randomMutex_);
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
}

void LiveProgram::ReportRuntimeError(int code, std::string_view detail) {
    std::fprintf(stderr, "Runtime error %d\n", code);
    if (!detail.empty()) {
        std::fprintf(stderr, "talmir: %s\n", Cp437ToUtf8(detail).c_str());
    }
}

void LiveProgram::ReportExitMessage(std::string_view text) {
    // Line by line: a line end is no glyph here.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string line = Cp437ToUtf8(text.substr(0, end));
        std::fprintf(stderr, "%s\n", line.c_str());
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
}

void LiveProgram::Terminate(int exitCode) {
    // _Exit need not flush the stdio buffers, so it is done first.
    std::fflush(nullptr);
    // No static destructors: other threads (sound) may still run.
    std::_Exit(exitCode);
}

} // namespace platform::live
