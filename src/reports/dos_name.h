#pragma once
// The name of a file as the lists of the reports show it.

#include <algorithm>
#include <string_view>

// The characters before the first ".", at most the eight of a DOS name.
inline std::string_view DosBaseName(std::string_view fileName) {
    constexpr std::size_t MaxBaseName = 8;
    return fileName.substr(0, std::min(fileName.find('.'), MaxBaseName));
}
