#include "keyer/device_speed.h"

#include <algorithm>

namespace {

// The engine's dot in timer input clocks is dotTicks * 5957 * 11 / 10; 1200 ms of the
// 1193182 Hz clock over it gives the words per minute, here with the factor 10 moved up.
constexpr std::uint64_t TimerInputHz = 1193182;
constexpr std::uint64_t TimerDivisor = 5957;
constexpr std::uint64_t TimerTicksPerEngineTickTimesTen = 11;

} // namespace

std::uint8_t DeviceWpmForPanelSpeed(std::uint8_t panelSpeed) {
    if (panelSpeed == 0) {
        return 0;
    }
    // The engine's own formula for the dot (300 div setting).
    const std::uint64_t dotTicks = 300U / panelSpeed;
    const std::uint64_t numerator = 1200U * 10U * TimerInputHz;
    const std::uint64_t denominator =
        1000U * TimerTicksPerEngineTickTimesTen * TimerDivisor * dotTicks;
    return static_cast<std::uint8_t>(std::clamp<std::uint64_t>(numerator / denominator, 1, 255));
}
