#pragma once
// The Cabrillo 2.0 log for the contest committee (NAME.CBR), asked for by DRUKUJLOG.

#include <cstdint>

#include "shared/len_str.h"

// Asks for the station description, then writes the log.
void CabrilloDialog();
void WriteCabrillo(std::uint16_t power, const LenStr<20>& email);
