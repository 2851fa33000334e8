/*
 * Cuts the fixed-position texts of a log record into ADIF values and writes them as tagged fields.
 * The converters hand back short strings by value, and AdifField puts one such value into the file
 * behind its tag. A band or mode that is not recognised comes back empty, and a caller that writes
 * it anyway gets a field of length 0.
 */
#include "reports/adif_fields.h"

#include <cstdio>

#include "console/platform/number_text.h"
#include "keyer/keyer_display.h"
#include "reports/field_text.h"

const std::string_view RstTags[3] = {"", "<rst_sent:", "<rst_rcvd:"};

// The length is counted from the value itself, so the two cannot disagree: "80m" under "<band:"
// gives "<band:3>80m ".
void AdifField(platform::TextFile& file, std::string_view tag, std::string_view value, bool date) {
    file.Write(tag);
    file.Write(DecimalText(static_cast<std::int64_t>(value.size())).View());
    if (date) {
        file.Write(":d");
    }
    file.Write(">");
    file.Write(value);
    file.Write(" ");
}

LenStr<12> AdifCall(std::string_view call) {
    return FirstWithoutBlanks<12>(call);
}

LenStr<8> AdifDate(std::string_view date) {
    const std::string_view year = TextPart(date, 4, 2);
    const auto yearNumber = platform::ParseInteger(year);
    // For "150124" the year is 24, not above 90, so the result is "20240115"; 91 gives 1991, and a
    // year that does not parse falls to "20".
    LenStr<8> text = yearNumber && *yearNumber > 90 ? "19" : "20";
    text.Append(year);
    text.Append(TextPart(date, 2, 2));
    text.Append(TextPart(date, 0, 2));
    return text;
}

LenStr<3> AdifBand(std::string_view band) {
    const LenStr<3> digits = FirstWithoutBlanks<3>(band);
    // "2m" without the trailing blank: "2m " is no band value, and strict readers refuse it.
    if (digits == "80") {
        return "80m";
    }
    if (digits == "40") {
        return "40m";
    }
    if (digits == "2") {
        return "2m";
    }
    return {};
}

LenStr<3> AdifMode(std::string_view mode) {
    // An empty mode is mapped to a zero character because front() on an empty view is undefined.
    switch (mode.empty() ? '\0' : mode.front()) {
    case 'S':
        return "SSB";
    case 'C':
        return "CW";
    case 'F':
        return "FM";
    default:
        return {};
    }
}

LenStr<3> AdifReport(std::string_view report) {
    return FirstWithoutBlanks<3>(report);
}

LenStr<12> AdifFrequency(std::uint32_t frequencyHz) {
    char text[24];
    // The padding to six digits keeps zeros behind the point: 144005000 gives "144.005000", not
    // "144.5000".
    int n = std::snprintf(text, sizeof text, "%u.%06u", frequencyHz / 1'000'000U,
                          frequencyHz % 1'000'000U);
    // Down to three decimals, the kHz.
    const int point = n - 7;
    // 3512500 prints as "3.512500" with the point at index 1; two zeros go and "3.5125" stays. The
    // bound point + 4 protects the first three decimals even when they are zeros.
    while (n > point + 4 && text[n - 1] == '0') {
        --n;
    }
    return std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

LenStr<15> AdifTimestamp(std::string_view date, std::string_view clock) {
    LenStr<15> text = "20";
    text.Append(TextPart(date, 4, 2));
    text.Append(TextPart(date, 2, 2));
    text.Append(TextPart(date, 0, 2));
    text.Append(' ');
    // Offsets 0, 3 and 6 step over the colons of hh:mm:ss.
    text.Append(TextPart(clock, 0, 2));
    text.Append(TextPart(clock, 3, 2));
    text.Append(TextPart(clock, 6, 2));
    return text;
}
