/*
 * Turns the band and mode texts of a record into 1-based codes and mode letters into display
 * texts, and formats serial numbers. The code lookups scan the same tables that supply a record's
 * texts, so code and text stay in step.
 */
#include "core/qso_record.h"

#include <cstdio>

// The padding blanks count in the comparison: "2  " gives code 3, while "2" gives 0.
const std::string_view BandNames[BandCount + 1] = {"", "80 ", "40 ", "2  "};
const std::string_view ModeLetters[ModeCount + 1] = {"", "S", "C", "F"};
const std::string_view DefaultReports[ModeCount + 1] = {"", "59 ", "599", "59 "};

std::uint8_t BandCodeOf(std::string_view bandText) {
    for (std::uint8_t code = 1; code <= BandCount; ++code) {
        if (bandText == BandNames[code]) {
            return code;
        }
    }
    return 0; // no band of the contest
}

std::uint8_t ModeCodeOf(std::string_view modeLetter) {
    for (std::uint8_t code = 1; code <= ModeCount; ++code) {
        if (modeLetter == ModeLetters[code]) {
            return code;
        }
    }
    return 0; // no mode of the contest
}

void ModeTextOf(std::string_view modeLetter, LenStr<3>& text) {
    if (modeLetter == "S") {
        text = "SSB";
    } else if (modeLetter == "C") {
        text = "CW ";
    } else if (modeLetter == "F") {
        text = "FM ";
    }
}

void QsoRecord::ClampLengths() {
    serial.ClampLength();
    date.ClampLength();
    time.ClampLength();
    band.ClampLength();
    call.ClampLength();
    rstSent.ClampLength();
    rstReceived.ClampLength();
    exchange.ClampLength();
    mode.ClampLength();
}

// The width pads on the left: index 7 gives three blanks and "7".
LenStr<4> SerialText(unsigned index) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%4u", index);
    return std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}
