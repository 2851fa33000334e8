#include "reports/adif_fields.h"

#include "console/platform/number_text.h"
#include "keyer/keyer_display.h"

const std::string_view RstTags[3] = {"", "<rst_sent:", "<rst_rcvd:"};

namespace {

template <std::size_t N> LenStr<N> WithoutBlanks(std::string_view text) {
    LenStr<N> result;
    for (char c : text.substr(0, N)) {
        if (c != ' ') {
            result.Append(c);
        }
    }
    return result;
}

std::string_view Part(std::string_view text, std::size_t first, std::size_t count) {
    return first < text.size() ? text.substr(first, count) : std::string_view();
}

} // namespace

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
    return WithoutBlanks<12>(call);
}

LenStr<8> AdifDate(std::string_view date) {
    const std::string_view year = Part(date, 4, 2);
    const auto yearNumber = platform::ParseInteger(year);
    LenStr<8> text = yearNumber && *yearNumber > 90 ? "19" : "20";
    text.Append(year);
    text.Append(Part(date, 2, 2));
    text.Append(Part(date, 0, 2));
    return text;
}

LenStr<3> AdifBand(std::string_view band) {
    const LenStr<3> digits = WithoutBlanks<3>(band);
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
    return WithoutBlanks<3>(report);
}
