#pragma once
// The Morse code the keyer sends: the international patterns of the letters, the digits and
// the signs '?', '=' and '/', written with '.' for a dot and '-' for a dash.

#include <string_view>

// The pattern of an upper-case character; empty for every character without one.
std::string_view MorsePattern(char character);
