#pragma once
// The contest's parameter file, contestName + ".PAR": 20 text lines of station data, the
// keying register, the ten CW messages, the working time and the database option.

#include <cstdint>

#include "shared/len_str.h"

LenStr<12> ParamFileName();
// Reads the file into the contest parameters, the keyer and the program state.
void ReadParams();
// Writes the file anew with the given working time in clock ticks.
void WriteParams(std::int32_t workingTicks);
