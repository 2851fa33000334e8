#pragma once
// What the operator does with the band map from the call field.

#include "bandmap/band_map.h"
#include "editor/edit_result.h"

// Enter on an entry: the radio is tuned to it (its frequency and mode) and, on the new line,
// the line takes its band and mode and its call goes into the call field (result Redraw).
void PickEntry(const BandMapEntry& entry, EditResult& result);

// Alt-Z: the call typed goes on the map with the radio's frequency and mode, and the call
// field is cleared (result Redraw). Without a radio on a contest band, or without a call, it
// is said on the message line and nothing changes.
void StoreOwnSpot(EditResult& result);
