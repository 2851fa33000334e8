#pragma once
// Pieces of a record's texts as the report fields take them.

#include <cstddef>
#include <string_view>

#include "shared/len_str.h"

// The text's first N characters with every blank left out.
template <std::size_t N> LenStr<N> FirstWithoutBlanks(std::string_view text) {
    LenStr<N> result;
    for (char c : text.substr(0, N)) {
        if (c != ' ') {
            result.Append(c);
        }
    }
    return result;
}

// count characters from the 0-based position first; what the text lacks is left out.
inline std::string_view TextPart(std::string_view text, std::size_t first, std::size_t count) {
    return first < text.size() ? text.substr(first, count) : std::string_view();
}
