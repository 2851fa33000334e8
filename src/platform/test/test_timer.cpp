/*
 * Drives the emulated timer by hand: time moves only when a test asks for ticks. Both tick loops
 * take period lengths from one routine, advance the test clock, then raise vector 08h under the
 * tick lock, so a handler reads a clock already at its deadline.
 */
#include "platform/test/test_timer.h"

#include <algorithm>

#include "platform/time/interrupts.h"
#include "platform/test/test_platform.h"

namespace platform::test {

void TestTimer::SetDivisor(std::uint32_t divisor) {
    written_.push_back(divisor);
    divisor_ = divisor == 0 ? 65536 : divisor;
}

std::int64_t TestTimer::NextPeriodMicros() {
    // Carrying the remainder stops drift: at divisor 65536 the periods come out as 54925, 54925,
    // then 54926 microseconds.
    const std::uint64_t scaled = static_cast<std::uint64_t>(divisor_) * 1'000'000 + fractionCarry_;
    fractionCarry_ = scaled % TimerInputHz;
    return static_cast<std::int64_t>(scaled / TimerInputHz);
}

void TestTimer::Tick(int count) {
    for (int i = 0; i < count && !stopped_; ++i) {
        clock_.Advance(NextPeriodMicros());
        HoldTicks hold(tickLock);
        ticks_.fetch_add(1);
        RaiseInterrupt(0x08);
    }
}

std::uint64_t TestTimer::TickAsleep(std::uint64_t count) {
    std::uint64_t wakes = 0;
    std::uint64_t done = 0;
    while (done < count && !stopped_) {
        std::uint64_t batch = 0;
        {
            HoldTicks hold(tickLock);
            // Widened to 64 bits before adding 1, so the largest quiet count cannot wrap to an
            // empty batch.
            batch = std::min<std::uint64_t>(std::uint64_t{QuietTicks()} + 1, count - done);
        }
        // The divisor in force for the whole batch: it changes only from the foreground.
        std::int64_t sleptMicros = 0;
        for (std::uint64_t i = 0; i < batch; ++i) {
            sleptMicros += NextPeriodMicros();
        }
        // Advanced once for the whole batch, so even its first tick sees the last deadline.
        clock_.Advance(sleptMicros);
        HoldTicks hold(tickLock);
        for (std::uint64_t i = 0; i < batch; ++i) {
            ticks_.fetch_add(1);
            RaiseInterrupt(0x08);
        }
        done += batch;
        ++wakes;
    }
    return wakes;
}

} // namespace platform::test
