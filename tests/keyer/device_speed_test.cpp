// The speed a device with its own keyer is given for a panel speed: the PARIS speed whose dot
// is the engine's dot, never faster than it.
#include <gtest/gtest.h>

#include "keyer/device_speed.h"
#include "keyer/keyer_settings.h"
#include "keyer/morse_engine.h"

namespace {

constexpr double EngineTickSeconds = 11.0 / 10.0 * 5957.0 / 1193182.0;

TEST(DeviceSpeedTest, PanelSpeedsGiveTheParisSpeedOfTheEnginesDot) {
    struct Row {
        std::uint8_t panel;
        std::uint8_t wpm;
    };
    // Panel 32: a dot of 9 engine ticks (49.4 ms), 24.3 WPM by its dot: 24 (50.0 ms).
    // Panel 1 has a dot slower than 1 WPM: 1, the slowest a device is given.
    const Row rows[] = {
        {0, 0},   {1, 1},   {5, 3},   {10, 7},  {20, 14}, {25, 18},
        {30, 21}, {32, 24}, {40, 31}, {50, 36}, {60, 43}, {99, 72},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.panel));
        EXPECT_EQ(DeviceWpmForPanelSpeed(row.panel), row.wpm);
    }
}

TEST(DeviceSpeedTest, TheDevicesDotIsNeverShorterThanTheEnginesAndWithinOneWpm) {
    for (int panel = 2; panel <= 255; ++panel) {
        SCOPED_TRACE(panel);
        ComputeTiming(static_cast<std::uint8_t>(panel));
        const double engineDot = keyerTiming.dotTicks * EngineTickSeconds;
        const std::uint8_t wpm = DeviceWpmForPanelSpeed(static_cast<std::uint8_t>(panel));
        ASSERT_GE(wpm, 1);
        EXPECT_GE(1.2 / wpm, engineDot - 1e-9);
        EXPECT_LT(1.2 / (wpm + 1), engineDot);
    }
    ComputeTiming(32);
}

} // namespace
