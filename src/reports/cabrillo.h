#pragma once
// The Cabrillo log for the contest committee (NAME.CBR), asked for by DRUKUJLOG: version 2.0
// as the committee's form has always had it, or version 3.0 with its CATEGORY-* lines for the
// robots that check logs today.

#include <cstdint>

#include "shared/len_str.h"

// What the dialog asks on every run; never saved.
struct StationDescription {
    LenStr<35> rig;
    LenStr<35> antenna;
    LenStr<255> operators;
    LenStr<255> club;
    std::uint16_t powerW = 0; // the power of the last run, 0 before the first
};

extern StationDescription stationDescription;

enum class CabrilloVersion { V2, V3 };

// The version DRUKUJLOG writes: 2.0 unless the command line chose 3.0.
extern CabrilloVersion cabrilloVersion;

// Asks for the station description, the power and the e-mail address, then writes the log in
// the version given (or the one in force), which the dialog names. It cannot be cancelled.
void CabrilloDialog();
void CabrilloDialog(CabrilloVersion version);
// Writes NAME.CBR from the station data, the score, the station description and the log;
// it replaces an earlier file only once it is complete.
void WriteCabrillo(std::uint16_t power, const LenStr<20>& email);
// The same in version 3.0: the CATEGORY-* lines, the contest's group as CATEGORY-OVERLAY,
// GRID-LOCATOR, EMAIL, CREATED-BY, and QSO lines with the exchange as sent.
void WriteCabrillo3(std::uint16_t power, const LenStr<20>& email);

// The claimed score of the header, from the statistics of the last refresh: points times
// multipliers in the HF categories, points plus the big-square bonus in UKF (32 bits); a
// check log's is the statistics column's WYNIK.
std::int32_t ClaimedScore();

void ResetCabrillo();
