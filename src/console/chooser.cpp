/*
 * Runs a highlight bar over rows already on the screen until Enter or Esc ends the loop. Both
 * public functions share that loop and differ in what they return for Esc. The cursor is hidden
 * while the loop runs and restored before the result goes back.
 */
#include "console/chooser.h"

#include "console/cells.h"
#include "console/keys.h"
#include "console/text_utils.h"

namespace {

// Moves the bar until Enter or Esc; the row of the bar, or -1 for Esc.
int RunChooser(int x1, int y1, int x2, int y2, int initialRow, std::uint8_t mask,
               std::string_view hotKeys) {
    HideCursor();
    const int width = x2 - x1;
    const int lastRow = y2 - y1;
    int row = initialRow < 0 ? 0 : initialRow;
    // Toggling XORs the attributes and row is captured by reference, so a call before row changes
    // erases the bar and a call after it draws the new one.
    const auto toggleBar = [&] { ToggleRow(x1, y1 + row, width, mask); };

    toggleBar();
    KeyCode key = 0;
    do {
        key = ReadKeyCode();
        if (!IsExtendedKey(key)) {
            // One hot key per row, so the position is not checked against the last row.
            const int position = HotKeyIndex(hotKeys, static_cast<char>(key));
            // Positions count from 1: the third hot key moves the bar to row 2, and Enter is still
            // needed to choose it.
            if (position > 0) {
                toggleBar();
                row = position - 1;
                toggleBar();
            }
        } else {
            toggleBar();
            if (key == KeyUp && row > 0) {
                --row;
            } else if (key == KeyDown && row < lastRow) {
                ++row;
            }
            toggleBar();
        }
    } while (key != KeyEsc && key != KeyEnter);
    toggleBar();
    NormalCursor();
    return key == KeyEsc ? -1 : row;
}

} // namespace

std::int8_t ChooseRow(int x1, int y1, int x2, int y2, int initialRow, std::uint8_t mask,
                      std::string_view hotKeys) {
    return static_cast<std::int8_t>(RunChooser(x1, y1, x2, y2, initialRow, mask, hotKeys));
}

std::int8_t ChooseRowOrKeep(int x1, int y1, int x2, int y2, int initialRow, std::uint8_t mask,
                            std::string_view hotKeys) {
    const int row = RunChooser(x1, y1, x2, y2, initialRow, mask, hotKeys);
    return static_cast<std::int8_t>(row < 0 ? initialRow : row);
}
