/*
 * Keeps the stations in one array sorted by frequency, where hearing a known call again is a
 * removal followed by an insertion. Each path that alters entries raises bandMap.changes, and the
 * file and the field events compare that count with the one they saw last to learn whether they
 * have work. Indexes into the array hold only until the next addition, removal or ageing.
 */
#include "bandmap/band_map.h"

#include "bandmap/spot_line.h"
#include "bandmap/spot_status.h"
#include "console/platform/clock.h"
#include "core/program_state.h"
#include "rig/rig_bands.h"

BandMap bandMap;

namespace {

// The index must be that of an existing entry: on an empty map the unsigned count would wrap
// round.
void RemoveAt(int index) {
    for (int i = index; i + 1 < bandMap.count; ++i) {
        bandMap.entries[i] = bandMap.entries[i + 1];
    }
    --bandMap.count;
    ++bandMap.changes;
}

int FindCall(std::string_view call, std::uint8_t band) {
    for (int i = 0; i < bandMap.count; ++i) {
        const BandMapEntry& entry = bandMap.entries[i];
        if (entry.band == band && entry.call.View() == call) {
            return i;
        }
    }
    return -1;
}

int Oldest() {
    int oldest = 0;
    for (int i = 1; i < bandMap.count; ++i) {
        // The strict comparison leaves the lowest frequency as the choice among entries of equal
        // age.
        if (bandMap.entries[i].heardSeconds < bandMap.entries[oldest].heardSeconds) {
            oldest = i;
        }
    }
    return oldest;
}

// Where an entry of this frequency goes to keep the order: behind those of the same
// frequency.
int InsertionPoint(std::int64_t frequencyHz) {
    // Searching from the end, 7020 going into 7010, 7020, 7020, 7030 steps over 7030 only and
    // yields index 3.
    int i = bandMap.count;
    while (i > 0 && bandMap.entries[i - 1].frequencyHz > frequencyHz) {
        --i;
    }
    return i;
}

} // namespace

bool ContestHasBand(std::uint8_t band) {
    // The kind of contest is read from the current band: 3 means a 2 m contest, anything else an
    // HF one.
    return programState.currentBand == 3 ? band == 3 : band == 1 || band == 2;
}

std::uint8_t ModeOfFrequency(std::int64_t frequencyHz) {
    switch (BandOfFrequency(frequencyHz)) {
    case 1:
        // A limit belongs to the upper part: 3'599'999 gives 2, 3'600'000 gives 1.
        return frequencyHz < 3'600'000 ? 2 : 1;
    case 2:
        return frequencyHz < 7'040'000 ? 2 : 1;
    case 3:
        return frequencyHz < 144'150'000 ? 2 : frequencyHz < 144'500'000 ? 1 : 3;
    default:
        return 0;
    }
}

bool AddToBandMap(std::string_view call, std::int64_t frequencyHz, std::uint8_t mode,
                  std::int64_t nowSeconds, SpotSource source) {
    const std::uint8_t band = BandOfFrequency(frequencyHz);
    // Checked before anything is removed, so a refused station leaves the map as it was.
    if (band == 0 || !IsSpotCall(call) || mode < 1 || mode > 3) {
        return false;
    }
    // A known call gives up its own place, so hearing it again in a full map pushes out no other
    // station. Either way there is room for one entry afterwards.
    if (const int known = FindCall(call, band); known >= 0) {
        RemoveAt(known);
    } else if (bandMap.count == BandMapCapacity) {
        RemoveAt(Oldest());
    }
    BandMapEntry entry;
    entry.frequencyHz = frequencyHz;
    // The call must not be a view of an entry in the map, since RemoveAt has already moved entries
    // by now.
    entry.call = call;
    entry.band = band;
    entry.mode = mode;
    entry.heardSeconds = nowSeconds;
    entry.source = source;
    entry.status = StatusOfStation(entry.call.View(), band, mode);
    // Worked out after the removal, which may have shifted the places.
    const int at = InsertionPoint(frequencyHz);
    for (int i = bandMap.count; i > at; --i) {
        bandMap.entries[i] = bandMap.entries[i - 1];
    }
    bandMap.entries[at] = entry;
    ++bandMap.count;
    ++bandMap.changes;
    return true;
}

bool AgeBandMap(std::int64_t nowSeconds) {
    // The limit itself still counts as fresh: with 30 minutes and a clock of 10000, an entry heard
    // at 8200 stays and one at 8199 goes.
    const std::int64_t limit = nowSeconds - static_cast<std::int64_t>(bandMap.ageMinutes) * 60;
    int kept = 0;
    for (int i = 0; i < bandMap.count; ++i) {
        if (bandMap.entries[i].heardSeconds >= limit) {
            // Survivors move down in place, which keeps their frequency order.
            bandMap.entries[kept++] = bandMap.entries[i];
        }
    }
    const bool aged = kept != bandMap.count;
    if (aged) {
        bandMap.count = static_cast<std::uint16_t>(kept);
        ++bandMap.changes;
    }
    return aged;
}

void RefreshBandMapStatus() {
    ForgetStatusLookup();
    for (int i = 0; i < bandMap.count; ++i) {
        BandMapEntry& entry = bandMap.entries[i];
        const SpotStatus status = StatusOfStation(entry.call.View(), entry.band, entry.mode);
        // Only a real difference counts as a change, so a refresh without effect causes no file
        // write.
        if (status != entry.status) {
            entry.status = status;
            ++bandMap.changes;
        }
    }
}

int NearestEntry(std::uint8_t band, std::int64_t frequencyHz) {
    int nearest = -1;
    std::int64_t best = 0;
    for (int i = 0; i < bandMap.count; ++i) {
        const BandMapEntry& entry = bandMap.entries[i];
        if (entry.band != band) {
            continue;
        }
        const std::int64_t distance = entry.frequencyHz > frequencyHz
                                          ? entry.frequencyHz - frequencyHz
                                          : frequencyHz - entry.frequencyHz;
        // On equal distance the earlier, lower entry wins: between 7010 and 7020, a frequency of
        // 7015 picks 7010.
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

bool SetSpotAgeMinutes(int minutes) {
    if (minutes < 1 || minutes > 1440) {
        return false;
    }
    bandMap.ageMinutes = minutes;
    return true;
}

std::int64_t BandMapNowSeconds() { return platform::ProgramUtcMicros() / 1'000'000; }

void ResetBandMap() {
    const int age = bandMap.ageMinutes;
    // This also sets changes back to 0, so the counts remembered by the file and the events must
    // be reset along with the map.
    bandMap = BandMap{};
    // The age limit is a setting of the command line, given before the program starts.
    bandMap.ageMinutes = age;
}
