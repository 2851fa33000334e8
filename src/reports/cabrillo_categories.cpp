/*
 * Maps the contest's category, the bands and modes logged, the power and the own call to the fixed
 * words of a Cabrillo 3.0 header. Each function decides one header value from its arguments alone,
 * so they can be called in any order. The views returned point to string literals and stay valid
 * for the whole run.
 */
#include "reports/cabrillo_categories.h"

#include <array>

namespace {

struct Group {
    std::string_view category;
    std::string_view group;
};

// The categories of the set-up form and the contest's groups they stand for.
constexpr std::array<Group, 4> Groups{{
    {"KF NADMOR", "GR1"},
    {"KF POZOST", "GR2"},
    {"KF QRP", "GR3"},
    {"UKF", "GR4"},
}};

// constexpr so that the masks can serve as case labels below: codes 1, 2 and 3 give 2, 4 and 8.
constexpr unsigned Bit(unsigned code) {
    return 1U << code;
}

bool IsCheckLog(std::string_view category) {
    // substr shortens itself to the text, so a category under eight characters just compares
    // unequal.
    return category.substr(0, 8) == "DO KONTR";
}

// The number of blank-separated words of the text.
int WordCount(std::string_view text) {
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        // Commas and semicolons part words too, and a run of separators counts once: "AA, BB;CC"
        // holds three words.
        const bool blank = c == ' ' || c == ',' || c == ';';
        if (!blank && !inWord) {
            ++words;
        }
        inWord = !blank;
    }
    return words;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

std::string_view CategoryOperator(std::string_view category, std::string_view operators) {
    if (IsCheckLog(category)) {
        return "CHECKLOG";
    }
    // An empty answer has no words and counts as a single operator.
    return WordCount(operators) > 1 ? "MULTI-OP" : "SINGLE-OP";
}

std::string_view CategoryBand(std::string_view category, unsigned bands) {
    // The whole mask is compared, so a case matches only when its bit stands alone; 80 m and 40 m
    // together make 6 and fall to ALL.
    switch (bands) {
    case Bit(1):
        return "80M";
    case Bit(2):
        return "40M";
    case Bit(3):
        return "2M";
    // UKF is searched for anywhere in the text, since a check log's category does not begin with
    // it.
    case 0:
        return category.find("UKF") != std::string_view::npos ? "2M" : "ALL";
    default:
        return "ALL";
    }
}

std::string_view CategoryMode(unsigned modes) {
    switch (modes) {
    case Bit(1):
        return "SSB";
    case Bit(2):
        return "CW";
    case Bit(3):
        return "FM";
    default:
        return "MIXED";
    }
}

std::string_view CategoryPower(std::string_view category, std::uint16_t powerW) {
    // The category is enough by itself, whatever the power; otherwise 5 and 100 still belong to
    // the lower class, and a power of 0 gives QRP.
    if (category == "KF QRP" || powerW <= 5) {
        return "QRP";
    }
    return powerW <= 100 ? "LOW" : "HIGH";
}

std::string_view CategoryStation(std::string_view stationCall) {
    // Trailing blanks would hide the suffix from the tests below.
    while (!stationCall.empty() && stationCall.back() == ' ') {
        stationCall.remove_suffix(1);
    }
    if (EndsWith(stationCall, "/P")) {
        return "PORTABLE";
    }
    // "/MM" needs its own test, as its last two characters are "MM", not "/M".
    if (EndsWith(stationCall, "/M") || EndsWith(stationCall, "/MM")) {
        return "MOBILE";
    }
    return "FIXED";
}

std::string_view ContestGroup(std::string_view category) {
    for (const Group& entry : Groups) {
        // The match is exact: a trailing blank or a longer text finds no group.
        if (entry.category == category) {
            return entry.group;
        }
    }
    return {};
}
