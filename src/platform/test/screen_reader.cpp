/*
 * Turns cells of the text page into UTF-8 strings for tests, with CharacterAt and AttributeAt
 * mapping 1-based positions to cell indexes.
 */
#include "platform/test/screen_reader.h"

#include "platform/terminal/code_page_437.h"
#include "platform/terminal/text_page.h"

namespace platform::test {

std::string RowText(int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column) {
        AppendUtf8(text, Cp437ToUnicode(CharacterAt(column, row)));
    }
    return text;
}

std::string ScreenText(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    std::string text;
    for (int row = firstRow; row <= lastRow; ++row) {
        std::string line = RowText(row, firstColumn, lastColumn);
        // Bytes of a multi-byte UTF-8 glyph are never a space, so trimming cannot cut one. A blank
        // row still keeps its newline.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        text += line;
        if (row < lastRow) {
            text += '\n';
        }
    }
    return text;
}

std::uint8_t AttributeAt(int column, int row) {
    // Column 80 of row 25 is 24 * 80 + 79 = 1999, the last cell.
    return PageCell((row - 1) * ScreenColumns + (column - 1)).attribute;
}

std::uint8_t CharacterAt(int column, int row) {
    return PageCell((row - 1) * ScreenColumns + (column - 1)).character;
}

} // namespace platform::test
