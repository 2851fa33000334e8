/*
 * Reads and writes the text page cell by cell in coordinates of the current output window.
 * CellIndex turns window positions into page cells, and the text and run writers check the start
 * and cut the length before using it. CopyWindowOut and CopyWindowIn save and restore what a
 * window covers, as the dialogs need, while the toggles flip attribute bits so that a second call
 * undoes the first.
 */
#include "console/cells.h"

#include <algorithm>

#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"

namespace {

// Page cell of the window-relative (x, y), which must lie inside the window.
int CellIndex(const platform::WindowRect& window, int x, int y) {
    // x and y count from 1, the window's top and left from 0: with top 2 and left 5, position (1,
    // 1) is cell 2 * ScreenColumns + 5.
    return (window.top + y - 1) * platform::ScreenColumns + window.left + x - 1;
}

bool InsideWindow(const platform::WindowRect& window, int x, int y) {
    return x >= 1 && y >= 1 && x <= window.Width() && y <= window.Height();
}

// Cells a run from column x may cover before the window's right edge.
int RoomFrom(const platform::WindowRect& window, int x) {
    // Column x itself counts: in a window 10 wide, a run from column 8 has room for 3 cells.
    return window.Width() - x + 1;
}

} // namespace

void WriteTextAt(int x, int y, std::string_view text, std::uint8_t attribute) {
    const platform::WindowRect window = platform::CurrentWindow();
    // A start outside the window drops the whole text, even if a later part would fall inside.
    if (!InsideWindow(window, x, y)) {
        return;
    }
    const int count = std::min(static_cast<int>(text.size()), RoomFrom(window, x));
    const int first = CellIndex(window, x, y);
    for (int i = 0; i < count; ++i) {
        platform::SetPageCell(
            first + i, {static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), attribute});
    }
}

void WriteRunAt(int x, int y, int count, char character, std::uint8_t attribute) {
    const platform::WindowRect window = platform::CurrentWindow();
    if (!InsideWindow(window, x, y)) {
        return;
    }
    const int cut = std::min(count, RoomFrom(window, x));
    const int first = CellIndex(window, x, y);
    for (int i = 0; i < cut; ++i) {
        platform::SetPageCell(first + i, {static_cast<std::uint8_t>(character), attribute});
    }
}

void FillWindow(char character, std::uint8_t attribute) {
    const platform::WindowRect window = platform::CurrentWindow();
    for (int y = 1; y <= window.Height(); ++y) {
        WriteRunAt(1, y, window.Width(), character, attribute);
    }
}

std::uint16_t WindowBytes() {
    const platform::WindowRect window = platform::CurrentWindow();
    return static_cast<std::uint16_t>(window.Width() * window.Height() * 2);
}

// The buffer must hold WindowBytes() bytes, taken for the same window.
void CopyWindowOut(std::uint8_t* buffer) {
    const platform::WindowRect window = platform::CurrentWindow();
    std::size_t k = 0;
    for (int y = 1; y <= window.Height(); ++y) {
        const int first = CellIndex(window, 1, y) * 2;
        for (int offset = first; offset < first + window.Width() * 2; ++offset) {
            buffer[k++] = platform::PageByte(offset);
        }
    }
}

// The window must have the size it had in CopyWindowOut, because the buffer carries no dimensions;
// CloseDialog selects the saved area first for this reason.
void CopyWindowIn(const std::uint8_t* buffer) {
    const platform::WindowRect window = platform::CurrentWindow();
    std::size_t k = 0;
    for (int y = 1; y <= window.Height(); ++y) {
        const int first = CellIndex(window, 1, y) * 2;
        for (int offset = first; offset < first + window.Width() * 2; ++offset) {
            platform::SetPageByte(offset, buffer[k++]);
        }
    }
}

// Through the cursor like the video service: a position outside the window does not move the
// cursor, so the cell under it is the one toggled.
void ToggleCell(int x, int y, std::uint8_t mask) {
    platform::GoTo(x, y);
    const platform::Cell cell = platform::ReadCellAtCursor();
    platform::WriteCellAtCursor(cell.character, static_cast<std::uint8_t>(cell.attribute ^ mask));
}

// The columns must lie inside the window: one outside leaves the cursor in place, and the cell
// under it is toggled instead.
void ToggleRow(int x, int y, int count, std::uint8_t mask) {
    for (int column = x; column < x + count; ++column) {
        ToggleCell(column, y, mask);
    }
}
