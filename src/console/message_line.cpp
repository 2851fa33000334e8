/*
 * Writes short answers into one-row windows of the main screen and then makes the log window
 * current again. ShowMessageLine notes the log cursor before it changes the window and hands it
 * back at the end, while ShowMessageBar returns to the log window's corner. The shared messageLine
 * state remembers how far the last message line was cleared and, while keeping is on, collects
 * copies of the texts.
 */
#include "console/message_line.h"

#include <algorithm>

#include "console/text_utils.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"
#include "shared/len_str.h"

namespace {

constexpr int LogLeft = 2, LogTop = 9, LogRight = 60, LogBottom = 19;
constexpr int MessageRow = 25, MessageLeft = 3;
constexpr int BarRow = 21, BarLeft = 14;
constexpr int Green = 2, Magenta = 5, Brown = 6, White = 15;

// How far the last message reached: a shorter one after it clears that far too, so that no
// tail of the longer one stays behind it.
struct MessageLineState {
    int clearedTo = 0;
    bool keeping = false;
    KeptMessages kept;
};
MessageLineState messageLine;

} // namespace

void LogWindowCursor(int& x, int& y) {
    const platform::WindowRect window = platform::CurrentWindow();
    // The current window is compared in 0-based coordinates, the constants are 1-based: columns 2
    // to 60 match as 1 to 59.
    const bool inLog = window.left == LogLeft - 1 && window.top == LogTop - 1 &&
                       window.right == LogRight - 1 && window.bottom == LogBottom - 1;
    x = inLog ? platform::WhereX() : 1;
    y = inLog ? platform::WhereY() : 1;
}

void ReturnToLogWindow(int cursorX, int cursorY) {
    platform::SetWindow(LogLeft, LogTop, LogRight, LogBottom);
    platform::SetTextBackground(Green);
    platform::SetTextColor(White);
    platform::GoTo(cursorX, cursorY);
}

void ShowMessageLine(std::string_view text, int lastColumn) {
    int x = 1, y = 1;
    LogWindowCursor(x, y);
    platform::SetTextBackground(Brown);
    platform::SetTextColor(White);
    // After a line up to column 50, one up to 37 first clears columns 38 to 50 here; its own
    // window below covers only 3 to 37.
    if (messageLine.clearedTo > lastColumn) {
        platform::SetWindow(lastColumn + 1, MessageRow, messageLine.clearedTo, MessageRow);
        platform::ClearWindow();
    }
    messageLine.clearedTo = lastColumn;
    // Beyond MaxKeptMessages a message is still shown but no longer kept, which keeps the index
    // inside texts.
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
    // Page cells are numbered from 0, row by row, so on an 80-column screen the line starts at 24
    // * 80 + 2 = 1922. Only characters are compared, not colours, and an empty text matches.
    const int first = (MessageRow - 1) * platform::ScreenColumns + MessageLeft - 1;
    const std::size_t room = static_cast<std::size_t>(std::max(lastColumn - MessageLeft, 0));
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

// The returned copy leaves the kept texts in place; the next start or a reset empties them.
KeptMessages StopKeepingMessages() {
    messageLine.keeping = false;
    return messageLine.kept;
}

void ShowMessageBar(std::string_view text) {
    const LenStr<35> cut = text;
    // One cell wider than the blank and the text, so the last character never scrolls it.
    const int right = BarLeft + 1 + static_cast<int>(cut.Length());
    platform::SetWindow(BarLeft, BarRow, right, BarRow);
    platform::SetTextBackground(Magenta);
    platform::SetTextColor(White);
    platform::ClearWindow();
    platform::WriteChar(' ');
    platform::WriteText(UpperLatin(cut).View());
    ReturnToLogWindow();
}
