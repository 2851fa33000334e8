#pragma once
// The statistics column of the main screen.

#include <cstdint>

extern std::uint16_t modeCount[4];  // 1..3
extern std::int32_t modePoints[4];  // 1..3
extern std::uint16_t odx;

// The sums per mode and the ODX of records 1 .. newIndex - excludeLast, without drawing.
void TallyStatistics(std::uint8_t excludeLast);
// The tally, and the statistics column drawn with it.
void RefreshStatistics(std::uint16_t lines, std::uint8_t excludeLast);
// WYNIK as the panel shows it, from the sums of the last refresh and the multipliers: on
// 80 m and 40 m the points times the multipliers, on 2 m the points plus 500 a big square.
std::int32_t PanelScore();
// The rates of the last 10 and 60 minutes and the best 60 minutes of the contacts the last
// refresh counted, on the bottom line of the log frame; redrawn with the statistics and when
// the clock's minute turns.
void DrawRates();
// While hidden (the band map covers the column), a refresh only tallies.
void SetStatisticsHidden(bool hidden);
void ResetStatistics();
