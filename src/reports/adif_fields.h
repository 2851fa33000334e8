#pragma once
// The fields of an ADIF record: the tag with the value's length, the value and one blank,
// and the values taken from a log record's texts.

#include <cstdint>
#include <string_view>

#include "console/platform/text_file.h"
#include "shared/len_str.h"

// RstTags[1] the report sent, RstTags[2] the report received; entry 0 is unused.
extern const std::string_view RstTags[3];

// tag (with "<", the name and ":"), the value's length, ">", the value and one blank; a date
// field has the type indicator ":d" after its length.
void AdifField(platform::TextFile& file, std::string_view tag, std::string_view value,
               bool date = false);

// The call's first 12 characters without blanks.
LenStr<12> AdifCall(std::string_view call);
// DDMMYY as YYYYMMDD: century 19 when the year reads as a number above 90, else 20.
LenStr<8> AdifDate(std::string_view date);
// "80m", "40m" or "2m" for the band text without blanks; empty for any other band.
LenStr<3> AdifBand(std::string_view band);
// A frequency in MHz with at least three decimals and no trailing zeros beyond them:
// 3512000 Hz gives "3.512", 3512500 Hz "3.5125".
LenStr<12> AdifFrequency(std::uint32_t frequencyHz);
// "SSB", "CW" or "FM" by the first letter of the mode; empty for any other.
LenStr<3> AdifMode(std::string_view mode);
// The time of an export as ADIF writes it, "YYYYMMDD HHMMSS", from DDMMYY (the century 20)
// and hh:mm:ss.
LenStr<15> AdifTimestamp(std::string_view date, std::string_view clock);
// The text without blanks (a report).
LenStr<3> AdifReport(std::string_view report);
