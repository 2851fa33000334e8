/*
 * Makes a single pass from left to right in which the index moves past blanks, one sign and a '$'
 * in that fixed order, so "-$1F" gives -31 while "$-1F" is refused.
 */
#include "platform/files/number_text.h"

namespace platform {

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    }
    if (i >= text.size()) {
        return std::nullopt;
    }
    constexpr std::int64_t Limit = 0xFFFFFFFFLL;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + digit;
        // Tested after each digit, so value stays far below overflow in 64 bits. The limit holds
        // for the magnitude: 4294967295 and -4294967295 pass, 4294967296 does not.
        if (value > Limit) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

} // namespace platform
