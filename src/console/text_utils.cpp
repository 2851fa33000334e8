#include "console/text_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

char UpperLatinChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int HotKeyIndex(std::string_view hotKeys, char character) {
    const std::size_t position = hotKeys.find(UpperLatinChar(character));
    return position == std::string_view::npos ? 0 : static_cast<int>(position) + 1;
}

namespace {

// Digits of the exponent form: the width less sign, first digit, point and "E+00", at least
// one and at most the ten a six-byte real holds beyond its first digit.
constexpr int MaxExponentDecimals = 10;
// Enough fractional digits for the exact expansion of every double.
constexpr int ExactDigits = 1100;

using Buffer = std::array<char, 1600>;

// Adds one to the last digit of the decimal digit string, carrying leftwards; true when the
// carry runs out of the first digit.
bool IncrementDigits(char* first, char* last) {
    for (char* p = last; p >= first; --p) {
        if (*p == '9') {
            *p = '0';
        } else {
            ++*p;
            return false;
        }
    }
    return true;
}

void AppendRightAligned(LenStr<255>& result, std::string_view text, int width) {
    for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) {
        result.Append(' ');
    }
    result.Append(text);
}

// Fixed point with the given decimals, rounded half away from zero on the exact value.
LenStr<255> FixedText(double value, int width, int decimals) {
    Buffer exact{};
    const int length =
        std::snprintf(exact.data(), exact.size(), "%.*f", ExactDigits, std::fabs(value));
    const std::string_view digits(exact.data(), static_cast<std::size_t>(length));
    const std::size_t point = digits.find('.');

    // [sign][carry digit][integer digits][decimals], the point put in on output.
    Buffer kept{};
    std::size_t n = 0;
    kept[n++] = '0';
    for (std::size_t i = 0; i < point; ++i) {
        kept[n++] = digits[i];
    }
    for (int i = 0; i < decimals; ++i) {
        kept[n++] = digits[point + 1 + static_cast<std::size_t>(i)];
    }
    if (digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        IncrementDigits(kept.data(), kept.data() + n - 1);
    }
    const std::size_t integerEnd = n - static_cast<std::size_t>(decimals);
    const std::size_t first = kept[0] == '0' ? 1 : 0; // no carry into the spare digit

    Buffer text{};
    std::size_t t = 0;
    if (value < 0) {
        text[t++] = '-';
    }
    for (std::size_t i = first; i < integerEnd; ++i) {
        text[t++] = kept[i];
    }
    if (decimals > 0) {
        text[t++] = '.';
        for (std::size_t i = integerEnd; i < n; ++i) {
            text[t++] = kept[i];
        }
    }
    LenStr<255> result;
    AppendRightAligned(result, std::string_view(text.data(), t), width);
    return result;
}

// Sign or blank, one digit, point, decimals, "E", exponent sign and at least two digits.
LenStr<255> ExponentText(double value, int width) {
    const int decimals = std::clamp(width - 7, 1, MaxExponentDecimals);
    Buffer exact{};
    std::snprintf(exact.data(), exact.size(), "%.*e", ExactDigits, std::fabs(value));
    // exact: d.ddd...e±x
    const std::string_view digits(exact.data());
    const std::size_t e = digits.find('e');
    int exponent = std::atoi(exact.data() + e + 1);

    std::array<char, MaxExponentDecimals + 1> mantissa{};
    mantissa[0] = digits[0];
    for (int i = 0; i < decimals; ++i) {
        mantissa[static_cast<std::size_t>(i) + 1] = digits[2 + static_cast<std::size_t>(i)];
    }
    const char next = digits[2 + static_cast<std::size_t>(decimals)];
    if (next >= '5' && IncrementDigits(mantissa.data(), mantissa.data() + decimals)) {
        // 9.99... rounded up to 10.0: one digit more in front, one exponent up.
        mantissa[0] = '1';
        ++exponent;
    }

    char text[48];
    const int length = std::snprintf(text, sizeof text, "%c%c.%.*sE%c%02d", value < 0 ? '-' : ' ',
                                     mantissa[0], decimals, mantissa.data() + 1,
                                     exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    LenStr<255> result;
    AppendRightAligned(result, std::string_view(text, static_cast<std::size_t>(length)), width);
    return result;
}

} // namespace

LenStr<255> RealToText(double value, int width, int decimals) {
    width = std::clamp(width, 0, 255);
    if (!std::isfinite(value)) {
        LenStr<255> result;
        AppendRightAligned(result, std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF"), width);
        return result;
    }
    if (decimals == 0 || (decimals > 0 && decimals < width)) {
        return FixedText(value, width, decimals);
    }
    return ExponentText(value, width);
}

std::int64_t DigitsValue(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) {
        return -1;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}
