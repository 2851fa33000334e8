#pragma once
// The band map's window over the statistics column (columns 62-80, rows 2-23): a title row
// and 21 rows of entries of one band, by frequency, around the radio's frequency. Each row:
// the frequency in kHz, the call, the age in minutes. Colours, on cyan: white for a station
// needed, yellow for a new multiplier, dark grey for one worked; the entry nearest the
// radio's frequency on blue, the entry walked to on red. The statistics are hidden while the
// map is shown and drawn again when it closes.

#include <cstdint>

#include "editor/edit_result.h"

// The band the map shows: the radio's, where it is followed and on a contest band, else the
// band in force.
std::uint8_t BandMapBand();

bool BandMapShown();
void ShowBandMap();
void HideBandMap();
// Draws the map when it is shown (the entries, their ages and the radio's mark).
void DrawBandMap();

// The band map's key (Alt-A) in the call field: opens the map and walks it (Up, Down; Enter
// tunes the radio to the entry and, on the new line, puts its call into the call field; Esc
// leaves the map shown and goes back to the call; Alt-A in the map closes it). result is
// Redraw when the call field changed.
void BandMapKey(EditResult& result);

void ResetBandMapWindow();
