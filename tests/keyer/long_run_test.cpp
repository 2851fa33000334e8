// The keyer over a long contest: automatic CQ for a whole hour on the test timer. Every CQ is
// keyed alike, the CQs come at the same spacing from the first to the last, the working time
// counts exactly one clock tick in eleven timer ticks, and the program allocates nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process/memory.h"
#include "keyer/cw_buffers.h"
#include "keyer_test_support.h"
#include "commands/keyer_commands.h"

namespace {

using keyer_test::Com1Register;
using keyer_test::KeyerTest;

// The key's changes as "level after ticks" steps, from the first change on.
std::string KeyingPattern(const std::vector<platform::test::RecordingPort::LineEvent>& events) {
    std::string pattern;
    std::uint64_t previous = events.empty() ? 0 : events.front().tick;
    for (const auto& event : events) {
        if (event.line != "DTR") {
            continue;
        }
        pattern += (event.level ? "D" : "U") + std::to_string(event.tick - previous) + " ";
        previous = event.tick;
    }
    return pattern;
}

} // namespace

TEST_F(KeyerTest, AnHourOfAutomaticCqKeepsItsTimingAndItsCounters) {
    UsePort(1, 0, Com1Register);
    SetDefaultCwBuffers("SP9XYZ");
    Install();
    AutoCqCommand("10");
    const std::size_t memoryAtStart = pc.memory.BytesInUse();
    platform::test::RecordingPort& port = pc.com[0];
    port.ClearEvents();

    // 65535 clock ticks are the working-time clock's hour.
    constexpr std::uint64_t ClockTicks = 65535;
    constexpr std::uint64_t TimerTicks = 11 * ClockTicks;
    std::vector<std::uint64_t> starts;
    std::string firstPattern;
    int differentPatterns = 0;
    std::int32_t largestCounter = 0;
    bool sending = false;
    for (std::uint64_t t = 0; t < TimerTicks; ++t) {
        pc.timer.Tick();
        largestCounter = std::max(largestCounter, cqCounter);
        const bool nowSending = !sendQueue.Empty();
        if (nowSending && !sending) {
            starts.push_back(pc.timer.Ticks());
        }
        if (!nowSending && sending) {
            const std::string pattern = KeyingPattern(port.Events());
            port.ClearEvents();
            if (firstPattern.empty()) {
                firstPattern = pattern;
            } else if (pattern != firstPattern) {
                ++differentPatterns;
            }
        }
        sending = nowSending;
    }

    EXPECT_EQ(ReadWorkTicks(), static_cast<std::int32_t>(ClockTicks));
    EXPECT_FALSE(firstPattern.empty());
    EXPECT_EQ(differentPatterns, 0) << "every CQ is keyed as the first: " << firstPattern;
    // A CQ of some 11 s and a pause of 10 s: over 150 in the hour, evenly spaced, and none
    // missing at the end.
    ASSERT_GT(starts.size(), 150U);
    const std::uint64_t spacing = starts[1] - starts[0];
    EXPECT_EQ(starts.size(), (TimerTicks - starts.front()) / spacing + 1);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        ASSERT_EQ(starts[i] - starts[i - 1], spacing) << "CQ " << i << " drifted";
    }
    EXPECT_EQ(starts.back() - starts.front(), spacing * (starts.size() - 1));
    // The CQ counter runs from the end of one CQ to the end of the next and starts again.
    EXPECT_LE(largestCounter, static_cast<std::int32_t>(spacing / 11 + 1));
    EXPECT_GT(largestCounter, keyerSettings.cqIntervalTicks);
    EXPECT_EQ(pc.memory.BytesInUse(), memoryAtStart) << "nothing is allocated while keying";
    EXPECT_EQ(keyerSettings.speedWpm, 32) << "the speed is where it was";
}
