#pragma once
// The fields of a Cabrillo QSO line, converted from a log record's texts.

#include <string_view>

#include "shared/len_str.h"

// The frequency text of a band (its first three characters), for example " 3500" for "80 ";
// an empty text for a band that has none.
LenStr<5> BandToFrequency(std::string_view band);
// "PH", "CW" or "FM" for the mode letters "S", "C" and "F"; empty for any other.
LenStr<2> ModeToCabrillo(std::string_view mode);
// DDMMYY as 20YY-MM-DD.
LenStr<10> DateToCabrillo(std::string_view date);
// The first 13 characters without blanks, blanks appended up to 13.
LenStr<13> PadCall(std::string_view text);
// The first 5 characters without blanks, right-aligned in 5.
LenStr<5> PadNumber5(std::string_view text);
