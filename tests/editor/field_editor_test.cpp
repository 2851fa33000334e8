/*
 * Runs the editors for the call, the sent report and the exchange on scripted keys and checks the
 * stored text, the drawn row, the cursor and the result. The start state goes into logTable and
 * programState and the keys into a queue before an editor runs. A script with an ending key yields
 * an EditResult; one without makes the editor throw KeyScriptExhausted, which leaves cursor and
 * screen as they were while it waited. State outlives a run, so the table loops set what they
 * depend on again for each row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "keyer/morse_engine.h"

using platform::test::RowText;

namespace {

using KeyList = std::vector<KeyCode>;

KeyList Typed(std::string_view text) { return KeyList(text.begin(), text.end()); }
// The left list is a copy, so shared lists such as right stay unchanged and can serve in several
// rows.
KeyList operator+(KeyList a, const KeyList& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// The report holds three digits in columns 33 to 35. Typing 4 in insert mode on 599 makes 4599,
// which is cut to 459. A digit typed beyond a short text is joined to it without a gap, so Right,
// Right, 7 on "5" gives 57.
TEST_F(EditorTest, TheReportEditorTypesByItsRules) {
    struct Row {
        const char* name;
        const char* start;
        bool insert;
        KeyList keys;
        const char* text;
    };
    const KeyList left = {Ext(scan::Left)}, right = {Ext(scan::Right)}, del = {Ext(scan::Delete)};
    // Backspace works from the end of the text and takes the cursor there: 599 becomes 59, then 5,
    // and the 7 typed next lands behind the 5.
    const Row rows[] = {
        {"overwrite 5, 7, 9 on 599", "599", false, Typed("579"), "579"},
        {"a fourth digit is refused", "599", false, Typed("5794"), "579"},
        {"insert 4 on 599 drops the last digit", "599", true, Typed("4"), "459"},
        {"insert into an empty field", "", true, Typed("57"), "57"},
        {"letters and signs are refused", "599", false, Typed("A/-+x"), "599"},
        {"overwrite in the middle", "599", false, right + Typed("4"), "549"},
        {"the cursor can stand behind a short text", "5", false, right + right + Typed("7"),
         "57"},
        {"Right stops at the last column", "5", false, right + right + right + Typed("7"), "57"},
        {"Left stops at the first column", "599", false, left + Typed("4"), "499"},
        {"Backspace removes the last digit wherever the cursor is", "599", false,
         KeyList{KeyBackspace}, "59"},
        {"Backspace twice, then typing goes behind the text", "599", false,
         KeyList{KeyBackspace, KeyBackspace} + Typed("7"), "57"},
        {"Delete removes the digit under the cursor", "599", false, right + del, "59"},
        {"Delete behind the text removes nothing", "59", false, right + right + del, "59"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Wipes the row, so digits drawn by the row before cannot satisfy the screen check below.
        platform::GoTo(1, 1);
        platform::ClearToEndOfLine();
        logTable.Current().rstSent = row.start;
        programState.insertMode = row.insert;
        for (KeyCode key : row.keys) {
            pc.keyboard.Press(key);
        }
        pc.keyboard.Press(KeyEnter);
        EXPECT_EQ(ReportSent(), EditResult::Enter);
        EXPECT_EQ(logTable.Current().rstSent, row.text);
        EXPECT_EQ(LogRow(1, 33, 35), row.text);
        // Refused keys must be taken out too; one left over would be read by the next row's run.
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    }
}

TEST_F(EditorTest, TheCursorFollowsTheTyping) {
    logTable.Current().rstSent = "599";
    // No ending key follows, so the editor throws when it asks for a third key. Two digits typed
    // from column 33 leave the cursor on 35.
    Keys({'5', '7'});
    EXPECT_THROW(ReportSent(), platform::test::KeyScriptExhausted);
    EXPECT_EQ(CursorX(), 35); // on the third digit
    EXPECT_EQ(CursorY(), 1);

    logTable.Current().call = "SP1ABC";
    // Backspace removes the C although the cursor is not behind it, then puts the cursor behind
    // the rest: 14 + 5 = 19.
    Keys({Ext(scan::Left), Ext(scan::Left), Ext(scan::Left), KeyBackspace});
    EXPECT_THROW(Call(), platform::test::KeyScriptExhausted);
    EXPECT_EQ(logTable.Current().call, "SP1AB");
    EXPECT_EQ(CursorX(), 19); // behind SP1AB
    EXPECT_EQ(LogRow(1, 14, 27), "SP1AB");
}

// The call holds fourteen characters in columns 14 to 27. Letters, digits and the slash are
// stored, a dash is turned into a slash first, and a refused sign leaves no gap.
TEST_F(EditorTest, TheCallEditorTypesByItsRules) {
    struct Row {
        const char* name;
        const char* start;
        bool insert;
        KeyList keys;
        const char* text;
    };
    const KeyList left = {Ext(scan::Left)}, end = {Ext(scan::End)}, del = {Ext(scan::Delete)};
    // A full call refuses a further character even inside the text in overwrite mode, where the
    // length would not grow.
    const Row rows[] = {
        {"lower case is stored as upper case", "", false, Typed("sp1abc"), "SP1ABC"},
        {"a dash is stored as a slash", "", false, Typed("SP1ABC-P"), "SP1ABC/P"},
        {"a slash is taken", "", false, Typed("DL/SP1ABC"), "DL/SP1ABC"},
        {"other signs are refused", "", false, Typed("SP1.A*B!C"), "SP1ABC"},
        {"the fifteenth character is refused", "", false, Typed("SP1ABCDEFGHIJKL"),
         "SP1ABCDEFGHIJK"},
        {"also in overwrite mode on an earlier position", "SP1ABCDEFGHIJK", false,
         end + left + left + left + Typed("X"), "SP1ABCDEFGHIJK"},
        {"overwrite from the first position", "SP1ABC", false, Typed("SQ"), "SQ1ABC"},
        {"insert from the first position", "SP1ABC", true, Typed("DL/"), "DL/SP1ABC"},
        {"End puts the cursor behind the text", "SP1", false, end + Typed("ABC"), "SP1ABC"},
        {"Backspace in the middle removes the last character", "SP1ABC", false,
         end + left + left + left + KeyList{KeyBackspace}, "SP1AB"},
        {"Delete removes the character under the cursor", "SP1ABC", false, del, "P1ABC"},
        {"Right stops behind the text", "SP", false,
         KeyList{Ext(scan::Right), Ext(scan::Right), Ext(scan::Right)} + Typed("1"), "SP1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::GoTo(1, 1);
        platform::ClearToEndOfLine();
        logTable.Current().call = row.start;
        programState.insertMode = row.insert;
        for (KeyCode key : row.keys) {
            pc.keyboard.Press(key);
        }
        pc.keyboard.Press(KeyEnter);
        EXPECT_EQ(Call(), EditResult::Enter);
        EXPECT_EQ(logTable.Current().call, row.text);
        EXPECT_EQ(LogRow(1, 14, 27), row.text);
    }
}

TEST_F(EditorTest, TheExchangeEditorTypesByItsRules) {
    struct Row {
        const char* name;
        int capacity;
        KeyList keys;
        const char* text;
        bool sendAfterFinish;
    };
    // Each row brings its own ending key, because '+' ends the field by itself with the result
    // Enter; an Enter queued behind it would be left over and fail the last check.
    const Row rows[] = {
        {"letters, digits and a slash", 5, Typed("sf/15") + KeyList{KeyEnter}, "SF/15", false},
        {"an HF exchange holds five", 5, Typed("ABCDEFG") + KeyList{KeyEnter}, "ABCDE", false},
        {"a 2 m exchange holds nine", 9, Typed("001JO90AB7") + KeyList{KeyEnter}, "001JO90AB",
         false},
        {"a dash is refused", 5, Typed("G-D") + KeyList{KeyEnter}, "GD", false},
        {"plus ends the field and asks for the F3 message", 5, Typed("GD+"), "GD", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logTable.Current().exchange.Clear();
        programState.sendAfterFinish = false;
        for (KeyCode key : row.keys) {
            pc.keyboard.Press(key);
        }
        EXPECT_EQ(Exchange(row.capacity), EditResult::Enter);
        EXPECT_EQ(logTable.Current().exchange, row.text);
        EXPECT_EQ(programState.sendAfterFinish, row.sendAfterFinish);
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    }
}

TEST_F(EditorTest, TheFieldsStartWithTheirTextAndCursor) {
    struct Row {
        const char* name;
        bool fixedPrefix;
        const char* call;
        int cursorX;
        const char* shown; // window columns 14..27
    };
    // A typed call is followed by capacity - length - 2 blanks: the last two columns of the
    // field keep what stood there.
    const Row rows[] = {
        {"an empty call blanks the field", false, "", 14, ""},
        {"a typed call, cursor on its first character", false, "SP1ABC", 14, "SP1ABC      ##"},
        {"with FIXSP the cursor stands on position 3", true, "SP", 16, "SP          ##"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        programState.fixedPrefix = row.fixedPrefix;
        platform::GoTo(14, 1);
        // The marks show which columns get written. SP1ABC is followed by 14 - 6 - 2 = 6 blanks,
        // so the marks in columns 26 and 27 survive.
        platform::WriteText("##############");
        logTable.Current().call = row.call;
        EXPECT_THROW(Call(), platform::test::KeyScriptExhausted);
        EXPECT_EQ(CursorX(), row.cursorX);
        EXPECT_EQ(LogRow(1, 14, 28), row.shown);
    }
    // A call of twelve or more characters is followed by a single blank.
    platform::GoTo(14, 1);
    // For twelve characters the formula above gives 14 - 12 - 2 = 0 blanks, yet column 26 is
    // blanked; the marks in 27 and 28 stay.
    platform::WriteText("###############");
    logTable.Current().call = "SP1ABCDEFGHI";
    EXPECT_THROW(Call(), platform::test::KeyScriptExhausted);
    // RowText counts in screen coordinates: row 9, column 15 is row 1, column 14 of the log
    // window.
    EXPECT_EQ(RowText(9, 15, 30), "SP1ABCDEFGHI ## ");
}

// Home leaves the editor with Back instead of only moving the cursor. The second run starts on
// position 3 again, where Q overwrites the 1 of SP1ABC and gives SPQABC.
TEST_F(EditorTest, WithTheFixedPrefixTypingGoesOnBehindSpAndHomeReturnsThere) {
    programState.fixedPrefix = true;
    logTable.Current().call = "SP";
    Keys("1abc");
    Keys({Ext(scan::Home)});
    EXPECT_EQ(Call(), EditResult::Back);
    EXPECT_EQ(logTable.Current().call, "SP1ABC");
    // The entry loop starts the field again: the cursor is on position 3 once more.
    Keys("Q");
    Keys({KeyEnter});
    EXPECT_EQ(Call(), EditResult::Enter);
    EXPECT_EQ(logTable.Current().call, "SPQABC");
}

// Alt-I switches the mode without ending the editor. The mode lives in programState, so what the
// report editor switches on is still on in the exchange editor, which switches it off.
TEST_F(EditorTest, TheCursorShapeShowsTheTypingMode) {
    EXPECT_THROW(Call(), platform::test::KeyScriptExhausted);
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{30, 31}));
    Keys({Ext(scan::AltI)});
    EXPECT_THROW(ReportSent(), platform::test::KeyScriptExhausted);
    EXPECT_TRUE(programState.insertMode);
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{0, 31}));
    Keys({Ext(scan::AltI)});
    EXPECT_THROW(Exchange(), platform::test::KeyScriptExhausted);
    EXPECT_FALSE(programState.insertMode);
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{30, 31}));
}

// While typeAheadOn is set, characters typed into the call are also collected in typeAhead. Of B
// to F it keeps the first four.
TEST_F(EditorTest, TypingIntoTheCallFeedsTheTypeAheadAndMarksARetypedCall) {
    logTable.Current().call = "SP1A";
    typeAheadOn = true;
    programState.insertUsed = true;
    Keys({Ext(scan::End), 'B', 'C', 'D', 'E', 'F'});
    Keys({KeyEnter});
    EXPECT_EQ(Call(), EditResult::Enter);
    EXPECT_EQ(typeAhead, "BCDE"); // cut to four characters
    EXPECT_TRUE(programState.callRetyped);

    // Backspace takes the last one back and ends the type-ahead; Delete empties it.
    programState.callRetyped = false;
    Keys({KeyBackspace, KeyEnter});
    EXPECT_EQ(Call(), EditResult::Enter);
    EXPECT_EQ(typeAhead, "BCD");
    EXPECT_FALSE(typeAheadOn);
    EXPECT_TRUE(programState.callRetyped);
    typeAheadOn = true;
    // Backspace had switched the type-ahead off and the test switched it on again, so here it is
    // Delete that ends it.
    Keys({Ext(scan::Delete), KeyEnter});
    EXPECT_EQ(Call(), EditResult::Enter);
    EXPECT_TRUE(typeAhead.Empty());
    EXPECT_FALSE(typeAheadOn);
    // The report and exchange editors leave it alone.
    typeAhead = "AB";
    typeAheadOn = true;
    Keys({'5', KeyBackspace, Ext(scan::Delete), KeyEnter});
    EXPECT_EQ(ReportSent(), EditResult::Enter);
    EXPECT_EQ(typeAhead, "AB");
    EXPECT_TRUE(typeAheadOn);
}

// Esc does not end the editor, so the result comes from the Enter behind it; Esc itself empties
// the type-ahead and switches it off.
TEST_F(EditorTest, EscInTheCallEndsTheTypeAhead) {
    typeAhead = "AB";
    typeAheadOn = true;
    Keys({KeyEsc, KeyEnter});
    EXPECT_EQ(Call(), EditResult::Enter);
    EXPECT_TRUE(typeAhead.Empty());
    EXPECT_FALSE(typeAheadOn);
}
