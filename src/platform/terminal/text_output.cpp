/*
 * Writes text into the shared text page at its cursor, confined to one output window and coloured
 * by one attribute, both kept in a single static state. The cursor belongs to the text page, so
 * window-relative positions are worked out from it on each call, and moving it directly also moves
 * where the next character lands. Strings and numbers pass byte by byte through WriteChar, which
 * draws a cell, advances the cursor and leaves line ends to LineFeed, which scrolls the window
 * when the cursor would pass its bottom row.
 */
#include "platform/terminal/text_output.h"

#include <cstdio>

#include "platform/sound/speaker.h"

namespace platform {
namespace {

struct TextOutputState {
    WindowRect window{};
    std::uint8_t attribute = StartupAttribute;
};

TextOutputState output;

int CellIndex(int column, int row) { return row * ScreenColumns + column; }

// Rows are copied from the top down, so each one is read before it is overwritten. In a one-row
// window nothing is copied and the row is only blanked.
void ScrollWindowUp() {
    const WindowRect& w = output.window;
    for (int row = w.top; row < w.bottom; ++row) {
        for (int column = w.left; column <= w.right; ++column) {
            SetPageCell(CellIndex(column, row), PageCell(CellIndex(column, row + 1)));
        }
    }
    for (int column = w.left; column <= w.right; ++column) {
        SetPageCell(CellIndex(column, w.bottom), Cell{' ', output.attribute});
    }
}

// The column is kept, so a line feed alone goes straight down; EndLine sends a carriage return
// first for that reason.
void LineFeed() {
    int row = CursorRow() + 1;
    if (row > output.window.bottom) {
        ScrollWindowUp();
        row = output.window.bottom;
    }
    SetCursorPosition(CursorColumn(), row);
}

} // namespace

void SetWindow(int x1, int y1, int x2, int y2) {
    // The check comes before the casts, since narrowing to a byte could turn an out-of-range value
    // into a plausible one. SetWindow(1, 1, 80, 25) stores 0, 0, 79, 24.
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > ScreenColumns || y2 > ScreenRows) {
        return;
    }
    output.window = {static_cast<std::uint8_t>(x1 - 1), static_cast<std::uint8_t>(y1 - 1),
                     static_cast<std::uint8_t>(x2 - 1), static_cast<std::uint8_t>(y2 - 1)};
    SetCursorPosition(output.window.left, output.window.top);
}

WindowRect CurrentWindow() { return output.window; }

void SetWindowRect(const WindowRect& rect) {
    // Left and top need no screen check of their own, being at most right and bottom. The cursor
    // may lie outside the new window until the caller moves it.
    if (rect.left <= rect.right && rect.top <= rect.bottom && rect.right < ScreenColumns &&
        rect.bottom < ScreenRows) {
        output.window = rect;
    }
}

void GoTo(int x, int y) {
    const WindowRect& w = output.window;
    if (x < 1 || y < 1 || x > w.Width() || y > w.Height()) {
        return;
    }
    SetCursorPosition(w.left + x - 1, w.top + y - 1);
}

int WhereX() { return CursorColumn() - output.window.left + 1; }
int WhereY() { return CursorRow() - output.window.top + 1; }

void ClearWindow() {
    const WindowRect& w = output.window;
    for (int row = w.top; row <= w.bottom; ++row) {
        for (int column = w.left; column <= w.right; ++column) {
            SetPageCell(CellIndex(column, row), Cell{' ', output.attribute});
        }
    }
    SetCursorPosition(w.left, w.top);
}

void ClearToEndOfLine() {
    for (int column = CursorColumn(); column <= output.window.right; ++column) {
        SetPageCell(CellIndex(column, CursorRow()), Cell{' ', output.attribute});
    }
}

void SetTextColor(int color) {
    // Keeping only 0x70 drops the old blink bit along with the old colour. With attribute 0x17,
    // colour 20 gives 0x10 | 0x04 = 0x14, and blinking makes it 0x94.
    std::uint8_t attribute = static_cast<std::uint8_t>((output.attribute & 0x70) | (color & 0x0F));
    if (color > 15) {
        attribute = static_cast<std::uint8_t>(attribute | 0x80);
    }
    output.attribute = attribute;
}

void SetTextBackground(int color) {
    // 0x8F keeps blink and text colour: attribute 0x07 with background 1 becomes 0x17.
    output.attribute =
        static_cast<std::uint8_t>((output.attribute & 0x8F) | ((color & 0x07) << 4));
}

std::uint8_t TextAttribute() { return output.attribute; }
void SetTextAttribute(std::uint8_t attribute) { output.attribute = attribute; }
void RestoreStartupAttribute() { output.attribute = StartupAttribute; }

void WriteChar(char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
    case 7:
        Beep();
        return;
    case 8:
        if (CursorColumn() > output.window.left) {
            SetCursorPosition(CursorColumn() - 1, CursorRow());
        }
        return;
    case 10:
        LineFeed();
        return;
    case 13:
        SetCursorPosition(output.window.left, CursorRow());
        return;
    default:
        break;
    }
    SetPageCell(CellIndex(CursorColumn(), CursorRow()), Cell{byte, output.attribute});
    // The wrap happens as soon as the last column is drawn, not at the next character, so filling
    // the window's bottom-right cell scrolls it at once. WriteCellAtCursor can fill that cell
    // without scrolling.
    if (CursorColumn() < output.window.right) {
        SetCursorPosition(CursorColumn() + 1, CursorRow());
    } else {
        SetCursorPosition(output.window.left, CursorRow());
        LineFeed();
    }
}

void WriteText(std::string_view text) {
    for (char c : text) {
        WriteChar(c);
    }
}

void EndLine() {
    WriteChar('\r');
    WriteChar('\n');
}

void WriteNumber(long long value, int width) {
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%*lld", width < 0 ? 0 : width, value);
    if (n > 0) {
        WriteText(std::string_view(digits, static_cast<std::size_t>(n)));
    }
}

void WriteLineText(std::string_view text) {
    WriteText(text);
    EndLine();
}

Cell ReadCellAtCursor() { return PageCell(CellIndex(CursorColumn(), CursorRow())); }

void WriteCellAtCursor(std::uint8_t character, std::uint8_t attribute) {
    SetPageCell(CellIndex(CursorColumn(), CursorRow()), Cell{character, attribute});
}

void ResetTextOutput() {
    output = TextOutputState{};
    SetCursorPosition(0, 0);
}

} // namespace platform
