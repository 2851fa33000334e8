// The speed a keying device that takes text is given for a panel setting: the PARIS speed
// whose dot (1200 / WPM ms) is the engine's dot, rounded down so the device is never faster.
#include <gtest/gtest.h>

#include "keyer/device_speed.h"

TEST(DeviceSpeed, TheDeviceKeysTheEnginesDotRoundedDown) {
    // The engine's dot is 300 div setting ticks of 11 * 5957 / 11931820 s (5.4917 ms).
    struct Row {
        const char* name;
        std::uint8_t panel;
        std::uint8_t deviceWpm;
    };
    const Row rows[] = {
        {"slowest speed key, dot 15 ticks = 82.4 ms (14.57 WPM)", 20, 14},
        {"dot 11 ticks = 60.4 ms (19.86 WPM)", 26, 19},
        {"start-up speed, dot 9 ticks = 49.4 ms (24.28 WPM)", 32, 24},
        {"dot 8 ticks = 43.9 ms (27.31 WPM)", 34, 27},
        {"dot 7 ticks = 38.4 ms (31.21 WPM)", 40, 31},
        {"the same dot of 7 ticks", 42, 31},
        {"dot 6 ticks = 32.9 ms (36.42 WPM)", 44, 36},
        {"fastest speed key, dot 5 ticks = 27.5 ms (43.70 WPM)", 60, 43},
        {"a QRQ step to the top, dot 1 tick (218.5 WPM)", 255, 218},
        {"a configured crawl (0.73 WPM): never below 1", 1, 1},
        {"no timing at all", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceWpmForPanelSpeed(row.panel), row.deviceWpm);
    }
}

TEST(DeviceSpeed, TheDevicesDotIsNeverShorterThanTheEngines) {
    constexpr double EngineTickMs = 11.0 * 5957.0 / 11931.82;
    // From 2 up (a setting of 1 would need less than 1 WPM, which no device takes).
    for (int panel = 2; panel <= 255; ++panel) {
        SCOPED_TRACE(panel);
        const double engineDotMs = (300 / panel) * EngineTickMs;
        const int wpm = DeviceWpmForPanelSpeed(static_cast<std::uint8_t>(panel));
        EXPECT_GE(1200.0 / wpm, engineDotMs - 1e-9);
        if (wpm > 1) {
            EXPECT_LT(1200.0 / (wpm + 1), engineDotMs) << "one faster would still fit";
        }
    }
}
