#pragma once
// NAME.BMP beside the log: the band map kept over a restart. One CR LF line per entry:
//   3512000 SP1XYZ C 1767571200 K
// the frequency in Hz, the call, the mode letter (S, C, F), the time heard in seconds since
// 1970 UTC and the source (W own, K cluster). The file is written whole (a temporary file
// renamed over it), at once after an entry of the operator's, at the start of a field at
// most every ClusterSaveSeconds for the cluster's spots, and at the end of the run. A damaged line only loses its entry; entries
// past the age limit are not read back.

#include <cstdint>

#include "shared/len_str.h"

constexpr std::int64_t ClusterSaveSeconds = 10;

LenStr<12> BandMapFileName();
// Reads the file of the contest, if there is one, into the empty map.
void LoadBandMapFile(std::int64_t nowSeconds);
// Writes the file when the map changed since it was written last: at once with force, else
// not before ClusterSaveSeconds since then.
void SaveBandMapFile(std::int64_t nowSeconds, bool force);

void ResetBandMapFile();
