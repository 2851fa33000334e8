#pragma once
// The keyer's settings and the tick counts derived from them by SetSpeed. Shared with the
// tick routines: the foreground changes them only while holding the ticks off.

#include <cstdint>

struct KeyerSettings {
    std::uint8_t speedWpm = 32;
    std::uint8_t qrqStep = 0;
    std::uint16_t dashFactor = 900;
    double spaceRatio = 1.0;
    std::uint16_t toneHz = 500;
    bool toneOn = true;
    bool cutNumbers = true;
    bool cqAuto = false;
    std::int32_t cqIntervalTicks = 0;
    std::uint16_t keyingRegister = 0x2E8;
};

struct KeyerTiming {
    std::uint16_t dotTicks = 9;
    std::uint16_t dashTicks = 28;
    std::uint16_t elementGapTicks = 6;
    std::uint16_t letterGapTicks = 28;
    // The speed these counts were computed for: what a keying device that takes text is set to.
    std::uint8_t speedWpm = 32;
};

extern KeyerSettings keyerSettings;
extern KeyerTiming keyerTiming;
