#pragma once
// The speed a keying device that takes text (a keyer in host mode, the radio's own keyer) is
// given for a speed setting of the panel. The panel number is not words per minute: the
// engine keys a dot of 300 / setting engine ticks, and an engine tick is 11/10 of a timer
// period of 5957 / 1193182 s on average (one timer tick in eleven goes to the firmware). The
// device gets the PARIS speed whose dot (1200 / WPM ms) is that dot, rounded down, so that
// the device is never faster than the engine: its buffer then does not run empty between
// letters, it keys its own standard gaps, and the engine paces it by what it reports sent.

#include <cstdint>

// 0 for a setting of 0 (no timing); at least 1 otherwise.
std::uint8_t DeviceWpmForPanelSpeed(std::uint8_t panelSpeed);
