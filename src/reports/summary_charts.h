#pragma once
// The charts of the summary page, as inline SVG.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/contest_summary.h"

// The colour keys of the bands the log has contacts on, as HTML.
std::string BandLegend(const ContestSummary& summary);
// Contacts per bucket, stacked by band, with the time of day below.
std::string RateChart(const std::vector<RateBucket>& buckets, int lengthMinutes);
// How many 2 m contacts fall in each 50 km (or wider) stretch of distance.
std::string DistanceChart(const std::vector<std::uint32_t>& distancesKm);
// The big squares around the own one, worked ones filled.
std::string SquareChart(const ContestSummary& summary);
