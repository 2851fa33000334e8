#pragma once
// The test timer: ticks run when the test asks, synchronously on the test's thread. Each
// tick advances the test clock by one timer period (the divisor last written to port 40h,
// 65536 before any) and raises vector 08h holding the tick lock, as the live tick thread
// does.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/time/timer.h"

namespace platform::test {

class TestClock;

class TestTimer final : public Timer {
public:
    explicit TestTimer(TestClock& clock) : clock_(clock) {}

    void SetDivisor(std::uint32_t divisor) override;
    void Stop() override { stopped_ = true; }

    // Runs count timer ticks; nothing once stopped.
    void Tick(int count = 1);
    // Runs count timer ticks as the live timer does when it sleeps through quiet ticks: at
    // each wake-up the ticks slept through (QuietTicks) and the next one run at once, with
    // the clock standing at the last one's deadline. The count ends the last sleep early, as
    // a foreground that wakes the timer does. Returns the wake-ups.
    std::uint64_t TickAsleep(std::uint64_t count);
    // Timer ticks run so far.
    std::uint64_t Ticks() const { return ticks_.load(); }
    // The divisor in force (65536 for a written 0) and every value written, in order.
    std::uint32_t Divisor() const { return divisor_; }
    const std::vector<std::uint32_t>& DivisorsWritten() const { return written_; }
    bool Stopped() const { return stopped_; }

private:
    // The test clock's advance over one more period.
    std::int64_t NextPeriodMicros();

    TestClock& clock_;
    std::uint32_t divisor_ = 65536;
    std::vector<std::uint32_t> written_;
    std::atomic<std::uint64_t> ticks_{0};
    // Microseconds are whole; the fractions of each period are carried over.
    std::uint64_t fractionCarry_ = 0;
    bool stopped_ = false;
};

} // namespace platform::test
