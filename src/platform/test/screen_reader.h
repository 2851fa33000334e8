#pragma once
// Reading the text page in tests: rows as UTF-8 text (code page 437 glyphs), and attributes.

#include <cstdint>
#include <string>

namespace platform::test {

// Screen row (1-based) from column first to last (1-based, inclusive), as UTF-8.
std::string RowText(int row, int first = 1, int last = 80);
// Rows first..last, each cut to the columns, joined with '\n' and without trailing blanks.
std::string ScreenText(int firstRow = 1, int lastRow = 25, int firstColumn = 1,
                       int lastColumn = 80);
std::uint8_t AttributeAt(int column, int row);
std::uint8_t CharacterAt(int column, int row);

} // namespace platform::test
