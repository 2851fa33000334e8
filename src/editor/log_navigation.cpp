/*
 * Moves the current line through the log and keeps cursorRow and the drawn page in step with it.
 * The one-line steps change the line through SetCurrent and then either move the row or redraw the
 * page; pages, runs and the search are loops over these steps, while the jumps set line and row
 * directly. The order line, row, redraw matters, because RedrawPage works out its first line from
 * logTable.current. The commands that ask for input close their dialog and select the log window
 * again before they draw in it.
 */
#include "editor/log_navigation.h"

#include "console/dialog.h"
#include "console/keys.h"
#include "console/platform/keyboard.h"
#include "console/platform/line_input.h"
#include "console/platform/text_output.h"
#include "console/platform/text_page.h"
#include "console/platform/timer.h"
#include "console/text_utils.h"
#include "console/window_state.h"
#include "core/line_corrections.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "editor/field_editors.h"
#include "editor/log_page.h"

namespace {

// The line left shows again what it holds: an older line typed over and not finished gets
// back its stored contact.
void SetCurrent(int line) {
    // Must come before the change of line: current and cursorRow still belong to the line being
    // left, so its stored text is drawn on its own row.
    if (GiveBackUnfinishedLine()) {
        DrawLogLine(logTable.current, logTable.cursorRow);
    }
    SetCurrentLine(static_cast<std::uint16_t>(line));
}

void HideTypingCursor() {
    platform::SetCursorShape(32, 32);
}

} // namespace

bool LineUp() {
    if (logTable.current <= 1) {
        return false;
    }
    SetCurrent(logTable.current - 1);
    // From row 5 the cursor just goes to row 4 and nothing is drawn; on row 1 it stays there and
    // the page is redrawn with the new line on top.
    if (logTable.cursorRow > 1) {
        --logTable.cursorRow;
    } else {
        RedrawPage(true);
    }
    return true;
}

bool LineDown() {
    if (logTable.current >= LastLine()) {
        return false;
    }
    SetCurrent(logTable.current + 1);
    if (logTable.cursorRow < LogWindowRows) {
        ++logTable.cursorRow;
    } else {
        RedrawPage(false);
    }
    return true;
}

bool PageUp() {
    bool moved = false;
    for (int step = 0; step < LogWindowRows && LineUp(); ++step) {
        moved = true;
    }
    return moved;
}

bool PageDown() {
    bool moved = false;
    for (int step = 0; step < LogWindowRows && LineDown(); ++step) {
        moved = true;
    }
    return moved;
}

bool RunToLogStart() {
    if (logTable.current <= 1) {
        return false;
    }
    HideTypingCursor();
    // The first step is made before the keyboard is looked at, so a key already waiting still lets
    // the log move by one line.
    do {
        LineUp();
    } while (logTable.current > 1 && !platform::KeyPressed());
    FlushKeys();
    ShowTypingCursor();
    return true;
}

bool RunToLogEnd() {
    if (logTable.current >= LastLine()) {
        return false;
    }
    HideTypingCursor();
    do {
        LineDown();
    } while (logTable.current < LastLine() && !platform::KeyPressed());
    FlushKeys();
    ShowTypingCursor();
    return true;
}

void ShowLogStart() {
    if (logTable.newIndex <= 10) {
        return;
    }
    SetCurrent(1);
    logTable.cursorRow = 1;
    RedrawPage(true);
    platform::GoTo(log_column::Call, 1);
}

void ShowLogEnd() {
    if (logTable.newIndex <= 10) {
        return;
    }
    SetCurrent(LastLine());
    logTable.cursorRow = LogWindowRows;
    RedrawPage(false);
    platform::GoTo(log_column::Call, LogWindowRows);
}

void JumpToLine() {
    OpenDialog(23, 22, 41, 24, " JUMP TO ", DoubleFrame, sharedDialogSlot);
    platform::ClearWindow();
    platform::SetTextColor(15);
    platform::GoTo(3, 1);
    platform::WriteText("QSO Nr : ");
    const std::optional<std::int64_t> number = platform::ReadLineNumber();
    CloseDialog(sharedDialogSlot);
    SelectLogWindow();
    // Only a logged contact can be jumped to; anything else changes nothing.
    if (!number || *number < 1 || *number >= logTable.newIndex) {
        return;
    }
    // The range was tested on the 64-bit number, so the cast cannot turn a huge entry into a valid
    // line. With newIndex 40, the numbers 1 to 39 get here.
    SetCurrent(static_cast<int>(*number));
    logTable.cursorRow = 1;
    RedrawPage(true);
    platform::GoTo(log_column::Call, 1);
}

void SearchLog() {
    OpenDialog(22, 22, 50, 24, " SZUKAJ ", DoubleFrame, sharedDialogSlot);
    platform::ClearWindow();
    platform::SetTextColor(15);
    platform::GoTo(3, 1);
    LenStr<12> text;
    platform::ReadLineText(text);
    // CallMatches compares character by character, so the text is brought to capitals first.
    text = UpperLatin(text);
    CloseDialog(sharedDialogSlot);
    SelectLogWindow();

    // Backwards from the line above, line by line on the page; line 1 is not tested.
    HideTypingCursor();
    if (logTable.current > 1) {
        do {
            LineUp();
        } while (logTable.current > 1 && !CallMatches(logTable.current, text));
    }
    FlushKeys();
    platform::SetTextBackground(2);
    ShowTypingCursor();
    SelectLogWindow();
}

bool CallMatches(std::uint16_t line, const LenStr<12>& text) {
    const LenStr<14>& call = logTable.Record(line).call;
    if (RemoveChar(call, ' ').View() == text.View()) {
        return true;
    }
    // This test looks in the call with its blanks still in place. An empty text is kept out
    // because find would report it in every call; it matches only a blank call, by the comparison
    // above.
    return !text.Empty() && call.View().find(text.View()) != std::string_view::npos;
}
