#pragma once
// Line input at the cursor, as the console reads a line: typed characters are echoed,
// Backspace removes the last one, Esc removes the whole line, Enter ends it and moves to the
// next row. At most 126 characters are taken; extended keys are ignored.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "shared/len_str.h"

namespace platform {

constexpr std::size_t MaxLineInput = 126;

// The typed line, cut to capacity.
std::size_t ReadLineInput(char* buffer, std::size_t capacity);

template <std::size_t N> void ReadLineText(LenStr<N>& text) {
    char line[MaxLineInput];
    const std::size_t n = ReadLineInput(line, MaxLineInput);
    text = std::string_view(line, n);
}

// The same, but typing stops at capacity characters: the echo never runs past the field, and
// a longer text (pasted, for example) is cut there.
std::size_t ReadBoundedLineInput(char* buffer, std::size_t capacity);

template <std::size_t N> void ReadBoundedLineText(LenStr<N>& text) {
    char line[MaxLineInput];
    const std::size_t n = ReadBoundedLineInput(line, std::min(N, MaxLineInput));
    text = std::string_view(line, n);
}

// The typed line read as a number (its first blank-separated token); nullopt when it is none.
std::optional<std::int64_t> ReadLineNumber();

} // namespace platform
