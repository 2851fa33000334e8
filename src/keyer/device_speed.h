#pragma once
// The speed a keying device with a keyer of its own (a WinKeyer-style keyer, the radio's
// keyer) is given for a panel speed. The panel number is not words per minute by the PARIS
// measure (README "The speed scale"): the device gets the PARIS speed whose dot is the
// engine's dot at that setting, rounded down, so that it keys its own standard gaps and is
// never faster than the engine, which paces the hand-over of the characters.

#include <cstdint>

// The device's words per minute for a panel speed; 0 for 0 (no speed).
std::uint8_t DeviceWpmForPanelSpeed(std::uint8_t panelSpeed);
