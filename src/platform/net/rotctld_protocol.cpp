/*
 * Writes turn requests for rotctld and reads its answer lines, as text functions that share no
 * state. Both readers trim the line first and give none for whatever is not wholly their form, so
 * "RPRT -1" is a report but no position and "123.400000" the reverse. Requests fold their azimuth
 * into 0..359; positions come back unfolded.
 */
#include "platform/net/rotctld_protocol.h"

#include <cstdio>

namespace platform::net {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

// The fold keeps the number to three digits at most: -10 is sent as "P 350 0\n".
std::size_t FormatTurnRequest(int azimuthDegrees, char* text, std::size_t size) {
    const int n = std::snprintf(text, size, "P %d 0\n", FoldAzimuth(azimuthDegrees));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::optional<int> ReportCode(std::string_view line) {
    line = Trim(line);
    if (line.substr(0, 5) != "RPRT ") {
        return std::nullopt;
    }
    std::string_view number = line.substr(5);
    bool negative = false;
    if (!number.empty() && number.front() == '-') {
        negative = true;
        number.remove_prefix(1);
    }
    // Six digits at most keep value far inside an int.
    if (number.empty() || number.size() > 6) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : number) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::optional<int> PositionDegrees(std::string_view line) {
    line = Trim(line);
    bool negative = false;
    if (!line.empty() && (line.front() == '-' || line.front() == '+')) {
        negative = line.front() == '-';
        line.remove_prefix(1);
    }
    long whole = 0;
    std::size_t i = 0;
    // A fifth digit is left unread, so the length check below turns the line down.
    while (i < line.size() && IsDigit(line[i]) && i < 4) {
        whole = whole * 10 + (line[i] - '0');
        ++i;
    }
    if (i == 0) {
        return std::nullopt;
    }
    int firstDecimal = 0;
    if (i < line.size() && line[i] == '.') {
        ++i;
        if (i < line.size() && IsDigit(line[i])) {
            firstDecimal = line[i] - '0';
        }
        while (i < line.size() && IsDigit(line[i])) {
            ++i;
        }
    }
    if (i != line.size()) {
        return std::nullopt;
    }
    // Only the first decimal decides, and the sign comes after, so halves round away from zero:
    // "-0.5" gives -1.
    long rounded = whole + (firstDecimal >= 5 ? 1 : 0);
    if (negative) {
        rounded = -rounded;
    }
    if (rounded < -360 || rounded > 450) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

int FoldAzimuth(int degrees) {
    // The remainder keeps the sign of degrees: -90 stays -90 and becomes 270, while 450 gives 90.
    const int folded = degrees % 360;
    return folded < 0 ? folded + 360 : folded;
}

} // namespace platform::net
