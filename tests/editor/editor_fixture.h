#pragma once
// The field editors on their own: a log in memory, the log window, and a key script.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "editor/field_editors.h"
#include "editor/log_page.h"
#include "support/platform_fixture.h"

class EditorTest : public PlatformTest {
protected:
    void SetUp() override {
        ResetProgram();
        programState.contestName = "TEST";
        AllocateLog();
        SelectLogWindow();
    }

    // Makes lines 1..contacts logged contacts with calls SP1A01, SP1A02, ... and the new
    // line current on the row it would have.
    static void LogOf(std::uint16_t contacts) {
        for (std::uint16_t i = 1; i <= contacts; ++i) {
            QsoRecord& r = logTable.Record(i);
            char call[16];
            std::snprintf(call, sizeof call, "SP1A%02u", i);
            r.call = call;
            r.band = "80 ";
            r.mode = "S";
            r.rstSent = "59 ";
            r.rstReceived = "59 ";
            r.exchange = "GD";
            r.time = "1200";
            r.SetPoints(1);
        }
        logTable.newIndex = static_cast<std::uint16_t>(contacts + 1);
        GoToLine(logTable.newIndex);
    }

    // Makes line current on the given row (by default the row of a page that starts at
    // line 1, or row 11) and draws the page around it.
    static void GoToLine(std::uint16_t line, std::uint8_t row = 0) {
        logTable.current = line;
        logTable.cursorRow = row != 0 ? row : static_cast<std::uint8_t>(std::min<int>(line, 11));
        const int first = line - logTable.cursorRow + 1;
        for (int r = 1; r <= 11; ++r) {
            DrawLogLine(first + r - 1, r);
        }
    }

    void Keys(std::string_view typed) { pc.keyboard.Type(typed); }
    void Keys(std::initializer_list<KeyCode> keys) { pc.keyboard.Press(keys); }

    EditResult Call() {
        EditResult result = EditResult::None;
        EditCall(14, logTable.cursorRow, 14, logTable.Current().call, result);
        return result;
    }
    EditResult ReportSent() {
        EditResult result = EditResult::None;
        EditReport(33, logTable.cursorRow, 3, logTable.Current().rstSent, result);
        return result;
    }
    EditResult Exchange(int capacity = 5) {
        EditResult result = EditResult::None;
        EditExchange(41, logTable.cursorRow, capacity, logTable.Current().exchange, result);
        return result;
    }

    // The cursor in log window coordinates (the window starts at screen column 2, row 9).
    static int CursorX() { return platform::CursorColumn(); }
    static int CursorY() { return platform::CursorRow() - 7; }

    // Text of log window row r, window columns first..last, without trailing blanks.
    static std::string LogRow(int row, int first = 1, int last = 59) {
        std::string text = platform::test::RowText(8 + row, 1 + first, 1 + last);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
};

inline KeyCode Ext(std::uint8_t scanCode) { return ExtendedKey(scanCode); }
