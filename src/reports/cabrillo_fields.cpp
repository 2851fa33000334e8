/*
 * Turns the texts of a log record into pieces of a Cabrillo QSO line, each function on its own and
 * without shared state. An unknown band or mode gives an empty text, while PadCall and PadNumber5
 * fill up with blanks so that their columns keep their width.
 */
#include "reports/cabrillo_fields.h"

#include <array>
#include <cstdio>

#include "reports/field_text.h"

namespace {

struct BandFrequency {
    std::string_view band;
    std::string_view frequency;
};

constexpr std::array<BandFrequency, 15> BandFrequencies{{
    {"160", " 1800"}, {"1.8", " 1800"}, {"80 ", " 3500"}, {"3.5", " 3500"},
    {"40 ", " 7000"}, {"7.0", " 7000"}, {"20 ", "14000"}, {"14 ", "14000"},
    {"15 ", "21000"}, {"21 ", "21000"}, {"10 ", "28000"}, {"28 ", "28000"},
    {"50 ", "50000"}, {"144", "144.0"}, {"432", "432.0"},
}};

} // namespace

LenStr<5> BandToFrequency(std::string_view band) {
    // The blank belongs to the key: "80 " finds " 3500", but "80" finds nothing.
    const std::string_view key = band.substr(0, 3);
    for (const BandFrequency& entry : BandFrequencies) {
        if (entry.band == key) {
            return entry.frequency;
        }
    }
    return {};
}

LenStr<2> ModeToCabrillo(std::string_view mode) {
    if (mode == "S") {
        return "PH";
    }
    if (mode == "C") {
        return "CW";
    }
    if (mode == "F") {
        return "FM";
    }
    return {};
}

// "311224" gives "2024-12-31", which fills the ten characters exactly; digits the date lacks are
// left out, the dashes stay.
LenStr<10> DateToCabrillo(std::string_view date) {
    LenStr<10> text = "20";
    text.Append(TextPart(date, 4, 2));
    text.Append('-');
    text.Append(TextPart(date, 2, 2));
    text.Append('-');
    text.Append(TextPart(date, 0, 2));
    return text;
}

LenStr<13> PadCall(std::string_view text) {
    LenStr<13> call = FirstWithoutBlanks<13>(text);
    while (call.Length() < 13) {
        call.Append(' ');
    }
    return call;
}

LenStr<5> PadNumber5(std::string_view text) {
    const LenStr<5> digits = FirstWithoutBlanks<5>(text);
    LenStr<5> number;
    // "7" gets four blanks before it; Length() is at most 5, so the unsigned difference cannot
    // wrap.
    for (std::size_t pad = 5 - digits.Length(); pad > 0; --pad) {
        number.Append(' ');
    }
    number.Append(digits.View());
    return number;
}

LenStr<6> FrequencyToCabrillo(std::uint32_t frequencyHz) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%6u", frequencyHz / 1000U);
    return std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}
