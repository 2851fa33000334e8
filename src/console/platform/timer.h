#pragma once
// The system timer (channel 0 of the interval timer) and the timer interrupt. The live timer
// is a thread that wakes at absolute deadlines (divisor / 1193182 s apart) and raises vector
// 08h on each tick; the test timer runs ticks when the test asks, synchronously.
//
// "Holding off the ticks" is the tick lock: the timer holds it for the whole of each tick,
// the foreground for each change of state it shares with the tick routines (HoldTicks). The
// foreground never holds it across a wait or a file operation.

#include <cstdint>
#include <mutex>

namespace platform {

constexpr std::uint32_t TimerInputHz = 1'193'182;

class TickLock {
public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

private:
    std::mutex mutex_;
};

extern TickLock tickLock;
using HoldTicks = std::lock_guard<TickLock>;

class Timer {
public:
    virtual ~Timer() = default;
    // The divisor written to port 40h; 0 stands for 65536.
    virtual void SetDivisor(std::uint32_t divisor) = 0;
    // Stops raising ticks; returns once no tick runs.
    virtual void Stop() = 0;
};

} // namespace platform
