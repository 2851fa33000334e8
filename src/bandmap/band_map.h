#pragma once
// The band map: the stations heard on the contest's bands, by frequency. The operator's own
// entries (the call field stored with the radio's frequency) and the cluster's spots share
// one table of fixed size, kept in frequency order. A call is held once per band: heard
// again, its entry moves to the new frequency and its age starts again. Entries older than
// the age limit go; when the table is full the oldest entry makes room.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

constexpr std::uint16_t BandMapCapacity = 512;
constexpr int DefaultSpotAgeMinutes = 30;

enum class SpotSource : std::uint8_t { Own, Cluster };
// What the station is for the log: worked (a duplicate on its band and mode), needed, or
// needed and a new multiplier (its county or big square not yet worked on the band).
enum class SpotStatus : std::uint8_t { Needed, Worked, NewMultiplier };

struct BandMapEntry {
    std::int64_t frequencyHz = 0;
    LenStr<14> call;
    std::uint8_t band = 0; // 1 = 80 m, 2 = 40 m, 3 = 2 m
    std::uint8_t mode = 0; // 1 = SSB, 2 = CW, 3 = FM
    std::int64_t heardSeconds = 0; // program UTC seconds since 1970
    SpotSource source = SpotSource::Cluster;
    SpotStatus status = SpotStatus::Needed;
};

struct BandMap {
    BandMapEntry entries[BandMapCapacity];
    std::uint16_t count = 0;
    int ageMinutes = DefaultSpotAgeMinutes;
    std::uint32_t changes = 0; // counts every change of the entries, for the file and the window
};

extern BandMap bandMap;

// The mode of a frequency by the band plan of the contest's sub-bands: CW below 3600 kHz,
// 7040 kHz and 144150 kHz, SSB above, FM from 144500 kHz on 2 m. 0 outside the bands.
std::uint8_t ModeOfFrequency(std::int64_t frequencyHz);

// A band the contest has: 80 m and 40 m in an HF contest, 2 m in a 2 m one.
bool ContestHasBand(std::uint8_t band);

// Puts a station on the map; false when the frequency lies on none of the contest's bands
// or the call is no call. The entry's status is worked out at once.
bool AddToBandMap(std::string_view call, std::int64_t frequencyHz, std::uint8_t mode,
                  std::int64_t nowSeconds, SpotSource source);
// Drops the entries older than the age limit; true when any went.
bool AgeBandMap(std::int64_t nowSeconds);
// The status of every entry worked out again from the log and the tables (a contact was
// stored, the log was re-scored).
void RefreshBandMapStatus();
// The index of the entry on a band nearest to a frequency; -1 when the band has none.
int NearestEntry(std::uint8_t band, std::int64_t frequencyHz);
// The age limit in minutes, 1..1440.
bool SetSpotAgeMinutes(int minutes);
// The program's clock in whole seconds since 1970 (UTC as the program keeps it).
std::int64_t BandMapNowSeconds();

void ResetBandMap();
