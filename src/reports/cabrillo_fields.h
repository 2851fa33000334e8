#pragma once
// The fields of a Cabrillo QSO line, converted from a log record's texts.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

// The frequency text of a band (its first three characters), for example " 3500" for "80 ";
// an empty text for a band that has none.
LenStr<5> BandToFrequency(std::string_view band);
// The frequency column of a contact whose frequency is known: the kHz (the Hz cut to whole
// kHz) right-aligned in six characters, the ones behind "QSO:" (" 3512" in the HF column,
// "144300" in the 2 m one).
LenStr<6> FrequencyToCabrillo(std::uint32_t frequencyHz);
// "PH", "CW" or "FM" for the mode letters "S", "C" and "F"; empty for any other.
LenStr<2> ModeToCabrillo(std::string_view mode);
// DDMMYY as 20YY-MM-DD.
LenStr<10> DateToCabrillo(std::string_view date);
// The first 13 characters without blanks, blanks appended up to 13.
LenStr<13> PadCall(std::string_view text);
// The first 5 characters without blanks, right-aligned in 5.
LenStr<5> PadNumber5(std::string_view text);
