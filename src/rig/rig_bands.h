#pragma once
// What the radio's frequency and mode mean for the log: the contest's bands and modes.

#include <cstdint>

#include "platform/rig/rig.h"

// The band code (1 = 80 m, 2 = 40 m, 3 = 2 m) of a frequency, 0 outside the three bands:
// 3.5-3.8 MHz, 7.0-7.2 MHz, 144-146 MHz, the edges included.
std::uint8_t BandOfFrequency(std::int64_t frequencyHz);

// The mode code (1 = SSB, 2 = CW, 3 = FM) of the radio's mode, 0 for a mode of no code; AM
// is a phone mode and counts as SSB.
std::uint8_t ModeOfRig(platform::RigMode mode);
