#pragma once
// The text page: 2000 cells of character and attribute, row by row, the single truth of what
// is on screen, with the hardware cursor (position and shape). Positioned output and direct
// cell access write it; the terminal front-end and the tests read it. The timer thread writes
// the clock characters into it while the foreground draws, so every byte is an atomic and
// readers never see a torn value.

#include <cstdint>

namespace platform {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int PageCells = ScreenColumns * ScreenRows;
constexpr int PageBytes = PageCells * 2;

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Byte view of the page as video memory: byte 2i is the character of cell i, 2i+1 its attribute.
std::uint8_t PageByte(int offset);
void SetPageByte(int offset, std::uint8_t value);

// Cell view; index = row * ScreenColumns + column, both 0-based.
Cell PageCell(int index);
void SetPageCell(int index, Cell cell);
void SetPageCharacter(int index, std::uint8_t character);
void SetPageAttribute(int index, std::uint8_t attribute);

// The hardware cursor, 0-based screen position.
void SetCursorPosition(int column, int row);
int CursorColumn();
int CursorRow();

// Cursor shape as start and end scan lines: 32/32 hidden, 6/7 normal, 0/31 block, 30/31 line.
struct CursorShape {
    std::uint8_t startLine = 6;
    std::uint8_t endLine = 7;
    friend bool operator==(const CursorShape&, const CursorShape&) = default;
};
void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);
CursorShape GetCursorShape();
bool CursorHidden();

// Blank page (blanks in attribute 07h), cursor home, normal shape.
void ResetTextPage();

} // namespace platform
