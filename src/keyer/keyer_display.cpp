/*
 * Draws the status panel fields and the message line on the main screen, and turns whole numbers
 * into text for such fields. Both writers follow one path: they take the cursor's place in the log
 * window, switch to their own window and colours, write text cut to the room there, and make the
 * log window current again. The message line also shares state between calls: how far it was last
 * cleared, and the messages gathered while keeping is on.
 */
#include "keyer/keyer_display.h"

#include <algorithm>

#include "console/platform/text_output.h"
#include "console/platform/text_page.h"

namespace {

constexpr int PanelLeft = 2, PanelTop = 1, PanelRight = 60, PanelBottom = 7;
constexpr int LogLeft = 2, LogTop = 9, LogRight = 60, LogBottom = 19;
constexpr int MessageRow = 25, MessageLeft = 3;
constexpr int Red = 4, Brown = 6, Green = 2, White = 15;

// How far the last message reached: a shorter one after it clears that far too, so that no
// tail of the longer one stays behind it.
struct MessageLineState {
    int clearedTo = 0;
    bool keeping = false;
    KeptMessages kept;
};
MessageLineState messageLine;

// The cursor inside the log window when the log window is the current one, else its corner.
void LogCursor(int& x, int& y) {
    const platform::WindowRect window = platform::CurrentWindow();
    // The current window's edges count from 0 while the constants count from 1, hence the - 1 on
    // each side.
    const bool inLog = window.left == LogLeft - 1 && window.top == LogTop - 1 &&
                       window.right == LogRight - 1 && window.bottom == LogBottom - 1;
    x = inLog ? platform::WhereX() : 1;
    y = inLog ? platform::WhereY() : 1;
}

} // namespace

void ReturnToLogWindow(int cursorX, int cursorY) {
    platform::SetWindow(LogLeft, LogTop, LogRight, LogBottom);
    platform::SetTextBackground(Green);
    platform::SetTextColor(White);
    platform::GoTo(cursorX, cursorY);
}

void WritePanelField(int column, int row, std::string_view text) {
    int x = 1, y = 1;
    // Must come before SetWindow, since afterwards the log window is no longer current and its
    // cursor place is lost.
    LogCursor(x, y);
    platform::SetTextColor(White);
    platform::SetTextBackground(Red);
    platform::SetWindow(PanelLeft, PanelTop, PanelRight, PanelBottom);
    platform::GoTo(column, row);
    // Never past the panel's edge: a wrap would scroll the panel.
    const int room = PanelRight - PanelLeft + 1 - column;
    platform::WriteText(text.substr(0, room > 0 ? static_cast<std::size_t>(room) : 0));
    ReturnToLogWindow(x, y);
}

void ShowMessageLine(std::string_view text, int lastColumn) {
    int x = 1, y = 1;
    LogCursor(x, y);
    platform::SetTextBackground(Brown);
    platform::SetTextColor(White);
    // After a message up to column 60, one up to 37 first blanks columns 38 to 60; this needs the
    // old clearedTo, so it is updated only afterwards.
    if (messageLine.clearedTo > lastColumn) {
        platform::SetWindow(lastColumn + 1, MessageRow, messageLine.clearedTo, MessageRow);
        platform::ClearWindow();
    }
    messageLine.clearedTo = lastColumn;
    if (messageLine.keeping && messageLine.kept.count < MaxKeptMessages) {
        messageLine.kept.texts[messageLine.kept.count++] = text;
    }
    platform::SetWindow(MessageLeft, MessageRow, lastColumn, MessageRow);
    platform::ClearWindow();
    // One cell is kept free: writing into the last one would scroll the one-row window.
    const int room = lastColumn - MessageLeft;
    platform::WriteText(text.substr(0, room > 0 ? static_cast<std::size_t>(room) : 0));
    ReturnToLogWindow(x, y);
}

bool MessageLineShows(std::string_view text, int lastColumn) {
    // Page cells count from 0, row by row: 24 full rows, then 2 cells to reach column 3.
    const int first = (MessageRow - 1) * platform::ScreenColumns + MessageLeft - 1;
    const std::size_t room = static_cast<std::size_t>(std::max(lastColumn - MessageLeft, 0));
    // An empty text compares no cell and so counts as shown; callers test for that first.
    const std::string_view shown = text.substr(0, std::min(text.size(), room));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (platform::PageCell(first + static_cast<int>(i)).character !=
            static_cast<std::uint8_t>(shown[i])) {
            return false;
        }
    }
    return true;
}

void ResetMessageLine() { messageLine = MessageLineState{}; }

void StartKeepingMessages() {
    messageLine.keeping = true;
    messageLine.kept = KeptMessages{};
}

KeptMessages StopKeepingMessages() {
    messageLine.keeping = false;
    return messageLine.kept;
}

LenStr<20> DecimalText(std::int64_t value) {
    char digits[20];
    int count = 0;
    // Negated as unsigned, because the lowest 64-bit value has no positive signed counterpart.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Digits come out last first, so 907 is stored as 7, 0, 9 and read backwards below; the body
    // runs once even for 0, which gives "0".
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && count < 19);
    LenStr<20> text;
    if (value < 0) {
        text.Append('-');
    }
    while (count > 0) {
        text.Append(digits[--count]);
    }
    return text;
}
