#pragma once
// Small text helpers shared by every subsystem.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/len_str.h"

// The text without any occurrence of the character; the result has the text's capacity.
template <std::size_t N> LenStr<N> RemoveChar(const LenStr<N>& text, char character) {
    LenStr<N> result;
    for (char c : text.View()) {
        if (c != character) {
            result.Append(c);
        }
    }
    return result;
}
// a..z to A..Z; every other byte unchanged.
template <std::size_t N> LenStr<N> UpperLatin(const LenStr<N>& text) {
    LenStr<N> result = text;
    for (std::size_t i = 1; i <= result.Length(); ++i) {
        char& c = result.At(i);
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}
char UpperLatinChar(char c);
// 1-based position of the upper-cased character in hotKeys, 0 when absent.
int HotKeyIndex(std::string_view hotKeys, char character);
// decimals 0: rounded whole number right-aligned in width; decimals < width: fixed point;
// decimals >= width: exponent form.
LenStr<255> RealToText(double value, int width, int decimals);
// A whole number of 1 to maxDigits digits and nothing else, or -1.
std::int64_t DigitsValue(std::string_view text, std::size_t maxDigits);
