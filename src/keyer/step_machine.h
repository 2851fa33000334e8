#pragma once
// The decisions of the character step machine, free of any hardware: which step a character
// stands on, and the counting of one tick of an element or a gap. The engine applies them
// on every engine tick; the keying drivers count their elements with CountTick.
//
// A character of n elements has the steps 0 .. 2n: an even step 2k below 2n keys element
// k + 1, an odd step below 2n - 1 is the gap after an element, step 2n - 1 the gap after the
// last element, and step 2n (or any later one) removes the character. The word space is the
// character without elements: step 0 is one element gap, step 1 removes it.

#include <cstdint>
#include <string_view>

enum class CharacterStep : std::uint8_t { Dot, Dash, ElementGap, LetterGap, Remove };

// The step elementStep of a character with this pattern ('.' and '-'; empty for the space).
CharacterStep StepOf(std::string_view pattern, std::uint8_t elementStep);

// One tick counted towards lengthTicks: below it the count grows by one and the step goes on
// (false); at or above it the count restarts at 0 and the step is over (true). So a step of
// length L lasts L + 1 ticks.
bool CountTick(std::uint16_t& elementTicks, std::uint16_t lengthTicks);
