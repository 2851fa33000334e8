#pragma once
// The Cabrillo 2.0 log for the contest committee (NAME.CBR), asked for by DRUKUJLOG.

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

// Asks for the station description, the power and the e-mail address, then writes the log.
// The dialog cannot be cancelled.
void CabrilloDialog();
// Writes NAME.CBR from the station data, the score, the station description and the log;
// it replaces an earlier file only once it is complete.
void WriteCabrillo(std::uint16_t power, const LenStr<20>& email);

// The claimed score of the header, from the statistics of the last refresh: points times
// multipliers in the HF categories, points plus the big-square bonus in UKF (32 bits); a
// check log's is the statistics column's WYNIK.
std::int32_t ClaimedScore();

void ResetCabrillo();
