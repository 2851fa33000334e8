#pragma once
// The speed and ratio keys: Ctrl-Left and Ctrl-Right by 2 WPM, Ctrl-PgUp and Ctrl-PgDn by 10,
// Ctrl-F1..F4 the dot/dash and dot/space ratios, each shown in the status panel or its
// window.

#include <cstdint>

constexpr std::uint8_t MinSpeedWpm = 20, MaxSpeedWpm = 60;

// show: the new value is shown (not while keyboard sending, whose window stays).
void AdjustKeyer(std::uint8_t scanCode, bool show);
