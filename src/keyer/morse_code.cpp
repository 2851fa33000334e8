/*
 * Looks characters up in constant tables of dots and dashes; the returned views point at literals,
 * so they stay valid.
 */
#include "keyer/morse_code.h"

namespace {

constexpr std::string_view LetterPatterns[26] = {
    ".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
    ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
    "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};

constexpr std::string_view DigitPatterns[10] = {"-----", ".----", "..---", "...--", "....-",
                                                ".....", "-....", "--...", "---..", "----."};

} // namespace

std::string_view MorsePattern(char character) {
    if (character >= 'A' && character <= 'Z') {
        return LetterPatterns[character - 'A'];
    }
    if (character >= '0' && character <= '9') {
        // Zero stands first in the table: '3' gives index 3, "...--".
        return DigitPatterns[character - '0'];
    }
    switch (character) {
    case '?':
        return "..--..";
    case '=':
        return "-...-";
    case '/':
        return "-..-.";
    default:
        // The dispatcher takes an empty pattern, except for a space, as a mark to act on or a
        // character to drop.
        return {};
    }
}
