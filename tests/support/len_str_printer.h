#pragma once
// Shows a LenStr in test failures as its text.

#include <ostream>

#include "shared/len_str.h"

template <std::size_t N> void PrintTo(const LenStr<N>& text, std::ostream* out) {
    *out << '"' << text.View() << '"';
}
