/*
 * Runs timer ticks synchronously: each moves the clock on by one divisor period, then raises the
 * interrupt under the tick lock.
 */
#include "console/platform/test/test_timer.h"

#include "console/platform/interrupts.h"
#include "console/platform/test/test_platform.h"

namespace platform::test {

void TestTimer::SetDivisor(std::uint32_t divisor) {
    written_.push_back(divisor);
    divisor_ = divisor == 0 ? 65536 : divisor;
}

void TestTimer::Tick(int count) {
    for (int i = 0; i < count && !stopped_; ++i) {
        // The remainder is carried over so that rounding does not add up: divisor 65536 first
        // gives 54925 microseconds and carries 478650.
        const std::uint64_t scaled = static_cast<std::uint64_t>(divisor_) * 1'000'000 + fractionCarry_;
        fractionCarry_ = scaled % TimerInputHz;
        clock_.Advance(static_cast<std::int64_t>(scaled / TimerInputHz));
        HoldTicks hold(tickLock);
        ticks_.fetch_add(1);
        RaiseInterrupt(0x08);
    }
}

} // namespace platform::test
