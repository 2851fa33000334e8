#pragma once
// The statistics column of the main screen.

#include <cstdint>

extern std::uint16_t modeCount[4];  // 1..3
extern std::int32_t modePoints[4];  // 1..3
extern std::uint16_t odx;

void RefreshStatistics(std::uint16_t lines, std::uint8_t excludeLast);
void ResetStatistics();
