#include "keyer/device_speed.h"

std::uint8_t DeviceWpmForPanelSpeed(std::uint8_t panelSpeed) {
    if (panelSpeed == 0) {
        return 0;
    }
    // The engine's dot: 300 / speed engine ticks (as ComputeTiming counts them), ten engine
    // ticks in every eleven of the timer's 1193182 / 5957 Hz. A PARIS dot lasts 1.2 s / WPM,
    // so WPM = 1.2 * 10 * 1193182 / (11 * 5957 * dotTicks), worked out in whole numbers.
    const std::uint32_t dotTicks = 300U / panelSpeed;
    const std::uint64_t wpm = std::uint64_t{12} * 1193182U / (std::uint64_t{11} * 5957U * dotTicks);
    return static_cast<std::uint8_t>(wpm < 1 ? 1 : (wpm > 255 ? 255 : wpm));
}
