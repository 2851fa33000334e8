#pragma once
// Positioned output through an output window: the window, the cursor inside it, the text
// attribute, and writing that wraps at the window's right edge and scrolls at its bottom.
// Coordinates given to these operations are 1-based, window-relative columns and rows,
// except SetWindow, which takes 1-based screen coordinates. Only characters 7 (bell),
// 8 (back one column), 10 (line feed) and 13 (carriage return) are interpreted; every other
// byte is drawn as its code page 437 glyph.

#include <cstdint>
#include <string_view>

#include "platform/terminal/text_page.h"

namespace platform {

// The output window in 0-based, inclusive screen coordinates.
struct WindowRect {
    std::uint8_t left = 0;
    std::uint8_t top = 0;
    std::uint8_t right = ScreenColumns - 1;
    std::uint8_t bottom = ScreenRows - 1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

constexpr std::uint8_t StartupAttribute = 0x07;

// Makes (x1, y1)-(x2, y2) the output window and puts the cursor at its top-left cell.
// A rectangle that does not lie on the screen with x1 <= x2 and y1 <= y2 is ignored.
void SetWindow(int x1, int y1, int x2, int y2);
WindowRect CurrentWindow();
// Restores a window saved with CurrentWindow, without moving the cursor.
void SetWindowRect(const WindowRect& rect);

// Moves the cursor; a position outside the window is ignored.
void GoTo(int x, int y);
int WhereX();
int WhereY();

void ClearWindow();      // blanks in the text attribute, cursor to (1, 1)
void ClearToEndOfLine(); // from the cursor to the window's right edge

// Colour 0..15; above 15 the text blinks. Background 0..7.
void SetTextColor(int color);
void SetTextBackground(int color);
std::uint8_t TextAttribute();
void SetTextAttribute(std::uint8_t attribute);
void RestoreStartupAttribute();

void WriteChar(char c);
void WriteText(std::string_view text);
void EndLine(); // carriage return and line feed
// A number right-aligned in width (no padding when width is 0 or the number is longer).
void WriteNumber(long long value, int width = 0);
void WriteLineText(std::string_view text); // text, then EndLine

// The video services at the cursor: character and attribute read, and one cell written
// without moving the cursor.
Cell ReadCellAtCursor();
void WriteCellAtCursor(std::uint8_t character, std::uint8_t attribute);

// Whole screen window, start-up attribute, cursor home.
void ResetTextOutput();

} // namespace platform
