/*
 * Reads a spot line from left to right through a view that shrinks as each part is taken: prefix,
 * spotter, frequency, call. What follows the call is not examined. The result is written after the
 * last check, so a line turned down leaves the caller's spot as it was.
 */
#include "bandmap/spot_line.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// The word at the start of the text (up to a blank) and the text after it.
std::string_view TakeWord(std::string_view& text) {
    // The blank that ends the word stays at the front of the text, so the caller skips blanks
    // before the next word. Empty text gives an empty word.
    std::size_t n = 0;
    while (n < text.size() && !IsBlank(text[n])) {
        ++n;
    }
    const std::string_view word = text.substr(0, n);
    text.remove_prefix(n);
    return word;
}

// The prefix must be given in capitals, as the text alone is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// kHz with at most three decimals, at most 8 digits before the point (up to 99 GHz); 0 when
// the text is no such number.
std::int64_t KilohertzToHz(std::string_view text) {
    // Worked in whole numbers to keep the hertz exact: "3512.05" gives whole 3512 and fraction 5
    // with two digits, which is padded to 50, so 3512050 Hz.
    std::int64_t whole = 0;
    std::size_t i = 0;
    int wholeDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (++wholeDigits > 8) {
            return 0;
        }
        whole = whole * 10 + (text[i] - '0');
        ++i;
    }
    // A number must start with a digit: ".5" is refused, while "3512." passes as 3512000 Hz.
    if (wholeDigits == 0) {
        return 0;
    }
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (++fractionDigits > 3) {
                return 0;
            }
            fraction = fraction * 10 + (text[i] - '0');
            ++i;
        }
    }
    // Anything left over spoils the number: "3512,0" stops at the comma and gives 0.
    if (i != text.size()) {
        return 0;
    }
    for (int d = fractionDigits; d < 3; ++d) {
        fraction *= 10;
    }
    return whole * 1000 + fraction;
}

} // namespace

bool IsSpotCall(std::string_view call) {
    // The length is tested first, so front and back are not asked of an empty text.
    if (call.size() < 3 || call.size() > 14 || call.front() == '/' || call.back() == '/') {
        return false;
    }
    bool letter = false;
    bool digit = false;
    for (char c : call) {
        if (IsUpper(c)) {
            letter = true;
        } else if (IsDigit(c)) {
            digit = true;
        } else if (c != '/') {
            // Lower-case letters fail here as well; the call is not folded.
            return false;
        }
    }
    return letter && digit;
}

bool ParseSpotLine(std::string_view line, Spot& spot) {
    if (line.size() > MaxSpotLineLength || !StartsWithNoCase(line, "DX DE ")) {
        return false;
    }
    // 6 is the length of the prefix just matched, its last blank included.
    std::string_view rest = line.substr(6);
    // The spotter: up to the first ':' before any blank.
    const std::size_t colon = rest.find(':');
    if (colon == 0 || colon == std::string_view::npos) {
        return false;
    }
    // A blank before the colon means talk rather than a spotter's call, as in "DX de all stations:
    // hello".
    for (std::size_t i = 0; i < colon; ++i) {
        if (IsBlank(rest[i])) {
            return false;
        }
    }
    // Blanks after the colon are optional: "SP9ABC:3512.0" is split just as well.
    rest = SkipBlanks(rest.substr(colon + 1));
    const std::int64_t hz = KilohertzToHz(TakeWord(rest));
    rest = SkipBlanks(rest);
    const std::string_view call = TakeWord(rest);
    // A line that ends early needs no test of its own: a missing frequency gives 0 and a missing
    // call is too short.
    if (hz <= 0 || !IsSpotCall(call)) {
        return false;
    }
    spot.call = call;
    spot.frequencyHz = hz;
    return true;
}
