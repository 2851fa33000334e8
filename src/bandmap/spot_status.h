#pragma once
// What a station on the band map is for the log: worked, needed, or a new multiplier.

#include <cstdint>
#include <string_view>

#include "bandmap/band_map.h"

// Worked: a stored contact with the same call (as the duplicate check compares calls) in the
// mode and, on 80 m and 40 m, on the band. A new multiplier: not worked, and its county (on
// 80 m and 40 m) or big square (on 2 m), as the log's latest contact with the call or the
// callsign database gives it, is not yet worked on the band.
SpotStatus StatusOfStation(std::string_view call, std::uint8_t band, std::uint8_t mode);

// The log's calls are indexed once and again only when the log grew; this forgets the index,
// for a log whose stored lines changed.
void ForgetStatusLookup();
