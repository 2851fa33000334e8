/*
 * Checks what special keys do in the three field editors: which result an editor returns, and what
 * changes in the log line, the band, the mode, the cursor and the screen. Most keys are covered by
 * tables of KeyRow, which Check plays in the call, report and exchange editors in turn. The other
 * tests look at side effects that a result does not show, some by calling SetModeKey and
 * ToggleBand directly. Both of these act on the current line when it is a saved one and otherwise
 * on the band or mode in programState.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "keyer/morse_engine.h"

namespace {

enum class Editor { Call, Report, Exchange };

const char* EditorName(Editor editor) {
    switch (editor) {
    case Editor::Call:
        return "call";
    case Editor::Report:
        return "report";
    case Editor::Exchange:
        return "exchange";
    }
    // Reached only with a value outside the enumerators; the switch has no default, so compilers
    // can warn when a new editor is not handled.
    return "";
}

// One key sequence with its expected result per editor. The keys leave out the closing Enter,
// which Check adds.
struct KeyRow {
    const char* name;
    std::vector<KeyCode> keys;
    EditResult call;     // the result of EditCall
    EditResult report;   // of EditReport
    EditResult exchange; // of EditExchange
};

// Waits is None, the value Check starts from and still holds when the editor runs out of keys
// instead of returning.
constexpr EditResult Waits = EditResult::None, Enter = EditResult::Enter, Back = EditResult::Back,
                     Jump = EditResult::Jump, Redraw = EditResult::Redraw,
                     Keep = EditResult::Keep, Keyer = EditResult::Keyer,
                     Partial = EditResult::PartialList, Paged = EditResult::Paged,
                     Cleared = EditResult::Cleared, Quit = EditResult::Quit;

} // namespace

class HotKeyTest : public EditorTest {
protected:
    EditResult Run(Editor editor) {
        switch (editor) {
        case Editor::Call:
            return Call();
        case Editor::Report:
            return ReportSent();
        case Editor::Exchange:
            return Exchange();
        }
        return EditResult::None;
    }

    // Every key row in every editor, on line current; a key that stays lets the Enter
    // that follows it end the editor, unless it discards that Enter too (Waits).
    void Check(const std::vector<KeyRow>& rows, std::uint16_t line, std::uint8_t row = 0) {
        for (const KeyRow& keyRow : rows) {
            for (Editor editor : {Editor::Call, Editor::Report, Editor::Exchange}) {
                SCOPED_TRACE(std::string(keyRow.name) + " in the " + EditorName(editor));
                // Keys such as Up or PgUp move the current line, so the position is set again for
                // each editor and each row.
                GoToLine(line, row);
                // A key that ends the editor leaves the Enter behind it unread. Without this, that
                // Enter would come first in the next run and end it before the key under test is
                // read.
                pc.keyboard.Clear();
                for (KeyCode key : keyRow.keys) {
                    pc.keyboard.Press(key);
                }
                pc.keyboard.Press(KeyEnter);
                const EditResult expected = editor == Editor::Call     ? keyRow.call
                                            : editor == Editor::Report ? keyRow.report
                                                                       : keyRow.exchange;
                // A key that stays and discards the keys behind it (the keyer's speed and
                // ratio keys do) leaves the editor waiting: None.
                EditResult result = EditResult::None;
                // Running out of keys is a valid outcome here: result then stays None, which
                // matches Waits and fails for a row that expects an ending.
                try {
                    result = Run(editor);
                } catch (const platform::test::KeyScriptExhausted&) {
                }
                // Compared as int, so a failure prints the two values as plain numbers.
                EXPECT_EQ(static_cast<int>(result), static_cast<int>(expected));
            }
        }
    }
};

TEST_F(HotKeyTest, EveryKeyGivesItsResultOnTheNewLine) {
    LogOf(4); // the new line 5 on row 5
    pc.files.WriteFile("TL_HF.DAT", ""); // the database file Alt-D searches
    // Keys for a dialog follow the hot key in the same row. An editor that ignores the hot key
    // reads them as its own: Alt-S and Enter give Back in the call, while in the report that Enter
    // already ends the field. Alt-I stands twice so that the typing mode is unchanged for the rows
    // after it. With '+' the equal results come about in two ways: the exchange ends on it, while
    // call and report refuse it and end on the added Enter. Function keys count up from the first,
    // so AltF1 + 7 is Alt-F8.
    const std::vector<KeyRow> rows = {
        {"Enter", {}, Enter, Enter, Enter},
        {"Tab", {KeyTab}, Back, Back, Back},
        {"Space", {KeySpace}, Jump, Jump, Jump},
        {"Esc stays", {KeyEsc}, Enter, Enter, Enter},
        {"Ctrl-S stays (after the name of the file)", {KeyCtrlS, 'S', '1', KeyEnter}, Enter,
         Enter, Enter},
        {"Ctrl-L stays (Esc in its chooser)", {KeyCtrlL, KeyEsc}, Enter, Enter, Enter},
        {"Alt-W clears the new line", {Ext(scan::AltW)}, Cleared, Cleared, Cleared},
        {"Alt-F8 clears the new line", {Ext(scan::AltF1 + 7)}, Cleared, Cleared, Cleared},
        {"F11 clears the new line", {Ext(scan::F11)}, Cleared, Cleared, Cleared},
        {"Alt-E", {Ext(scan::AltE)}, Redraw, Enter, Enter},
        {"Alt-T", {Ext(scan::AltT), KeyEsc}, Redraw, Enter, Enter},
        {"Alt-I stays", {Ext(scan::AltI), Ext(scan::AltI)}, Enter, Enter, Enter},
        {"Alt-P", {Ext(scan::AltP)}, Partial, Enter, Enter},
        {"Alt-S", {Ext(scan::AltS), KeyEnter}, Back, Enter, Enter},
        // The search takes an empty text, and a key closes its list.
        {"Alt-D stays", {Ext(scan::AltD), KeyEnter, KeySpace}, Enter, Enter, Enter},
        {"Alt-F on the new line does nothing", {Ext(scan::AltF)}, Enter, Enter, Enter},
        {"Alt-H (the help pages until Esc)", {Ext(scan::AltH), KeyEsc}, Back, Enter, Enter},
        {"Alt-K (keyboard sending until Alt-K)", {Ext(scan::AltK), Ext(scan::AltK)}, Keyer, Keyer,
         Keyer},
        {"Alt-X", {Ext(scan::AltX)}, Quit, Quit, Quit},
        {"Alt-B", {Ext(scan::AltB)}, Redraw, Enter, Enter},
        {"Alt-M stays", {Ext(scan::AltM)}, Enter, Enter, Enter},
        {"F1", {Ext(scan::F1)}, Enter, Keep, Enter},
        {"F10", {Ext(scan::F10)}, Enter, Keep, Enter},
        {"Home", {Ext(scan::Home)}, Back, Enter, Enter},
        {"End", {Ext(scan::End)}, Enter, Enter, Enter},
        {"Up", {Ext(scan::Up)}, Redraw, Redraw, Redraw},
        {"PgUp", {Ext(scan::PgUp)}, Paged, Redraw, Redraw},
        {"Down on the new line does nothing", {Ext(scan::Down)}, Enter, Enter, Enter},
        {"PgDn on the new line does nothing", {Ext(scan::PgDn)}, Enter, Enter, Enter},
        {"Insert", {Ext(scan::Insert)}, Enter, Keep, Enter},
        {"Shift-F1", {Ext(scan::ShiftF1)}, Redraw, Enter, Enter},
        {"Shift-F10", {Ext(scan::ShiftF1 + 9)}, Redraw, Enter, Enter},
        {"Ctrl-F1", {Ext(scan::CtrlF1)}, Waits, Keyer, Keyer},
        {"Ctrl-F4", {Ext(scan::CtrlF1 + 3)}, Waits, Keyer, Keyer},
        {"Ctrl-F5 is no key", {Ext(scan::CtrlF1 + 4)}, Enter, Enter, Enter},
        {"Alt-F1", {Ext(scan::AltF1)}, Paged, Enter, Enter},
        {"Alt-F3", {Ext(scan::AltF1 + 2)}, Paged, Enter, Enter},
        {"Alt-F4 on 80 m", {Ext(scan::AltF1 + 3)}, Paged, Enter, Enter},
        {"Ctrl-Left", {Ext(scan::CtrlLeft)}, Waits, Keyer, Keyer},
        {"Ctrl-Right", {Ext(scan::CtrlRight)}, Waits, Keyer, Keyer},
        {"Ctrl-PgUp", {Ext(scan::CtrlPgUp)}, Waits, Keyer, Keyer},
        {"Ctrl-PgDn", {Ext(scan::CtrlPgDn)}, Waits, Keyer, Keyer},
        {"Ctrl-Home", {Ext(scan::CtrlHome)}, Redraw, Enter, Enter},
        {"Ctrl-End on the new line does nothing", {Ext(scan::CtrlEnd)}, Enter, Enter, Enter},
        {"Alt-1", {Ext(scan::Alt1), KeyEnter}, Redraw, Enter, Enter},
        {"F12 is no key", {Ext(scan::F12)}, Enter, Enter, Enter},
        {"Alt-Q is no key", {Ext(scan::AltQ)}, Enter, Enter, Enter},
        {"'+' ends only the exchange", {'+'}, Enter, Enter, Enter},
    };
    Check(rows, 5);
}

TEST_F(HotKeyTest, SavedLinesAndTheEndsOfTheLogChangeSomeResults) {
    LogOf(30);
    const std::vector<KeyRow> onSavedLine = {
        {"Alt-W does nothing on a saved line", {Ext(scan::AltW)}, Enter, Enter, Enter},
        {"F11 does nothing on a saved line", {Ext(scan::F11)}, Enter, Enter, Enter},
        {"Alt-F on a saved line", {Ext(scan::AltF), KeyEsc}, Back, Enter, Enter},
        {"Down", {Ext(scan::Down)}, Redraw, Redraw, Redraw},
        {"PgDn", {Ext(scan::PgDn)}, Back, Redraw, Redraw},
        {"Ctrl-End", {Ext(scan::CtrlEnd)}, Redraw, Enter, Enter},
    };
    Check(onSavedLine, 12, 6);
    const std::vector<KeyRow> onLine1 = {
        {"Up on line 1 does nothing", {Ext(scan::Up)}, Enter, Enter, Enter},
        {"PgUp on line 1 does nothing", {Ext(scan::PgUp)}, Enter, Enter, Enter},
        {"Ctrl-Home on line 1 does nothing", {Ext(scan::CtrlHome)}, Enter, Enter, Enter},
    };
    Check(onLine1, 1);
    // On 2 m Alt-F4 does nothing.
    programState.currentBand = 3;
    Check({{"Alt-F4 on 2 m", {Ext(scan::AltF1 + 3)}, Enter, Enter, Enter}}, 31);
}

TEST_F(HotKeyTest, InsertChecksTheCallForADuplicateOnlyInTheCallField) {
    LogOf(2);
    // Starting from true makes the check visible: where it runs, its false answer clears the flag,
    // and where it does not, the flag stays set.
    programState.dupeFlag = true; // the stand-in check answers false
    Keys({Ext(scan::Insert), KeyEnter});
    EXPECT_EQ(ReportSent(), EditResult::Keep);
    EXPECT_TRUE(programState.dupeFlag);
    // The report ended on Insert with Keep, so its Enter is still in the queue and would end the
    // call editor before Insert is read.
    pc.keyboard.Clear();
    Keys({Ext(scan::Insert), KeyEnter});
    EXPECT_EQ(Call(), EditResult::Enter);
    EXPECT_FALSE(programState.dupeFlag);
}

TEST_F(HotKeyTest, TheCursorReturnsToItsPlaceAfterAKeyThatStays) {
    logTable.Current().call = "SP1ABC";
    pc.files.WriteFile("TL_HF.DAT", ""); // the database file Alt-D searches
    // Alt-D with the keys its search dialog and its list take; Ctrl-S with the name of the
    // file, Ctrl-L with Esc in the chooser of that file.
    const std::vector<KeyCode> keys[] = {{KeyEsc},
                                         {KeyCtrlS, 'S', '1', KeyEnter},
                                         {KeyCtrlL, KeyEsc},
                                         {Ext(scan::AltD), KeyEnter, KeySpace},
                                         {Ext(scan::F1)},
                                         {Ext(scan::Insert)},
                                         {Ext(scan::CtrlF1)},
                                         {Ext(scan::CtrlRight)}};
    for (const std::vector<KeyCode>& key : keys) {
        SCOPED_TRACE(key.front());
        pc.keyboard.Clear();
        // End and Left put the cursor on column 19, neither the first position nor behind the
        // text, so an editor that merely started its field again would be noticed.
        Keys({Ext(scan::End), Ext(scan::Left)});
        for (KeyCode k : key) {
            Keys({k});
        }
        EXPECT_THROW(Call(), platform::test::KeyScriptExhausted);
        EXPECT_EQ(CursorX(), 19); // on the C of SP1ABC
        EXPECT_EQ(CursorY(), 1);
        // Cursor positions count from the window's corner, so the two checks above mean the right
        // place only if the log window is selected again.
        EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    }
}

// In this table band 1 is 80 m and 3 is 2 m, and the modes 1, 2 and 3 are SSB, CW and FM. FM is
// given on 2 m only.
TEST_F(HotKeyTest, TheModeKeysSetTheModeOfTheNewLine) {
    struct Row {
        const char* name;
        std::uint8_t band;
        std::uint8_t key; // 1..3: Alt-F1..Alt-F3
        std::uint8_t mode;
    };
    const Row rows[] = {
        {"Alt-F2 on 80 m gives CW", 1, 2, 2},
        {"Alt-F1 gives SSB", 1, 1, 1},
        {"Alt-F3 on 80 m leaves the mode in force", 1, 3, 2},
        {"Alt-F3 on 2 m gives FM", 3, 3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        programState.currentBand = row.band;
        programState.currentMode = 2;
        // Builds the scan code from the key number: 3 gives AltF1 + 2, which is Alt-F3. The sum is
        // an int, hence the cast.
        SetModeKey(static_cast<std::uint8_t>(scan::AltF1 + row.key - 1));
        EXPECT_EQ(programState.currentMode, row.mode);
        // The new line itself takes the mode only when its call field starts again.
        EXPECT_TRUE(logTable.Current().mode.Empty());
    }
}

TEST_F(HotKeyTest, TheModeKeysRewriteASavedLine) {
    struct Row {
        const char* name;
        const char* band;
        std::uint8_t key;
        const char* mode;
        const char* reports;
    };
    const Row rows[] = {
        {"Alt-F2 makes an SSB line CW with 599", "80 ", 2, "C", "599"},
        {"Alt-F1 makes it SSB with 59", "40 ", 1, "S", "59 "},
        {"Alt-F3 on an 80 m line does nothing", "80 ", 3, "S", "57 "},
        {"Alt-F3 on a 2 m line gives FM", "2  ", 3, "F", "59 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogOf(2);
        logTable.current = 1;
        QsoRecord& line = logTable.Record(1);
        line.band = row.band;
        // Reports of 57 differ from the 59 and 599 that the mode keys write, so a rewritten line
        // can be told from one left alone.
        line.rstSent = "57 ";
        line.rstReceived = "57 ";
        programState.currentMode = 1;
        SetModeKey(static_cast<std::uint8_t>(scan::AltF1 + row.key - 1));
        EXPECT_EQ(line.mode, row.mode);
        EXPECT_EQ(line.rstSent, row.reports);
        EXPECT_EQ(line.rstReceived, row.reports);
        // On a saved line only the record changes; the mode for new contacts stays in force.
        EXPECT_EQ(programState.currentMode, 1);
    }
}

TEST_F(HotKeyTest, TheBandKeySwapsEightyAndForty) {
    programState.currentBand = 1;
    ToggleBand();
    EXPECT_EQ(programState.currentBand, 2);
    ToggleBand();
    EXPECT_EQ(programState.currentBand, 1);

    struct Row {
        const char* before;
        const char* after;
    };
    const Row rows[] = {{"40 ", "80 "}, {"80 ", "40 "}, {"2  ", "2  "}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        LogOf(2);
        logTable.current = 2;
        logTable.Record(2).band = row.before;
        ToggleBand();
        EXPECT_EQ(logTable.Record(2).band, row.after);
        EXPECT_EQ(programState.currentBand, 1);
    }
}

TEST_F(HotKeyTest, PgUpFromLine5StopsAtLine1) {
    LogOf(10);
    GoToLine(5);
    Keys({Ext(scan::PgUp)});
    EXPECT_EQ(Call(), EditResult::Paged);
    EXPECT_EQ(logTable.current, 1);
    EXPECT_EQ(logTable.cursorRow, 1);
    EXPECT_EQ(LogRow(1, 14, 27), "SP1A01");
}

// X ends the screen saver and is then typed as well: in overwrite mode it replaces the S, which
// gives XP1ABC. Enter only ends the field afterwards.
TEST_F(HotKeyTest, TheScreenSaverHandsTheKeyThatEndsItToTheCall) {
    logTable.Current().call = "SP1ABC";
    GoToLine(1);
    const std::string serial = LogRow(1, 1, 13);
    Keys({Ext(scan::AltM), 'X', KeyEnter});
    EXPECT_EQ(Call(), EditResult::Enter);
    EXPECT_EQ(logTable.Current().call, "XP1ABC");
    EXPECT_TRUE(workClockOn);
    EXPECT_EQ(platform::TextAttribute(), 0x2F);
    // Makes sure that the saved text was a drawn serial; otherwise the comparison below could pass
    // on two blank rows.
    EXPECT_EQ(serial, "      1");
    EXPECT_EQ(LogRow(1, 1, 13), serial); // the screen is back
}
