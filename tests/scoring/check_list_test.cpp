#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "platform/process/reason.h"
#include "scoring/call_database.h"
#include "scoring/check_list.h"
#include "scoring/master_calls.h"

using platform::test::AttributeAt;
using platform::test::ScreenText;

namespace {

// The lower area (columns 1 to 61, rows 21 to 25), without the empty rows at its end.
std::string LowerArea() {
    std::string text = ScreenText(21, 25, 1, 61);
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}

void WriteInLowerArea(std::string_view text) {
    platform::SetWindow(1, 21, 61, 25);
    platform::ClearWindow();
    platform::WriteText(text);
    SelectLogWindow();
}

} // namespace

class CheckListTest : public EditorTest {
protected:
    static void Logged(const std::vector<std::string>& calls) {
        LogOf(static_cast<std::uint16_t>(calls.size()));
        for (std::size_t i = 0; i < calls.size(); ++i) {
            logTable.Record(static_cast<unsigned>(i + 1)).call = calls[i];
        }
    }
};

// The logged calls are all on the band and in the mode of the new line: duplicates of it,
// marked '*' (and light red).
TEST_F(CheckListTest, TheCallFieldListsTheCallsContainingTheTypedText) {
    struct Row {
        const char* name;
        bool option;
        std::vector<std::string> logged;
        std::vector<KeyCode> keys;
        const char* lowerArea;
    };
    const std::vector<std::string> calls = {"SP1ABC", "SP2ABC", "SP1XYZ", "DL1SP1"};
    const Row rows[] = {
        {"SP1 lists SP1ABC, SP1XYZ and DL1SP1",
         true,
         calls,
         {'S', 'P', '1'},
         "  SP1ABC*\n  SP1XYZ*\n  DL1SP1*"},
        {"SP runs no check: the area keeps what it showed", true, calls, {'S', 'P'}, "KEEP"},
        {"the check runs after every change", true, calls, {'S', 'P', '1', 'X'}, "  SP1XYZ*"},
        {"Backspace changes the text and checks again",
         true,
         calls,
         {'S', 'P', '1', 'X', KeyBackspace},
         "  SP1ABC*\n  SP1XYZ*\n  DL1SP1*"},
        {"a text no call contains clears the area", true, calls, {'S', 'P', '9'}, ""},
        {"with the option off nothing runs", false, calls, {'S', 'P', '1'}, "KEEP"},
        {"with an empty log and no master file the area is cleared", true, {}, {'S', 'P', '1'}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetProgram();
        programState.contestName = "TEST";
        AllocateLog();
        SelectLogWindow();
        Logged(row.logged);
        programState.partialCheck = row.option;
        WriteInLowerArea("KEEP");
        for (KeyCode key : row.keys) {
            Keys({key});
        }
        Keys({KeyEnter});
        EXPECT_EQ(Call(), EditResult::Enter);
        EXPECT_EQ(LowerArea(), row.lowerArea);
        // The typing goes on in the call field of the log window.
        EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    }
}

// Four columns of four; the fifth row is for the calls one character away.
TEST_F(CheckListTest, AtMostFourColumnsOfFourCalls) {
    LogOf(23); // SP1A01 .. SP1A23
    programState.currentMode = 2; // CW: the logged calls are worked, no duplicates
    ShowCheckList("SP1");
    EXPECT_EQ(LowerArea(), "  SP1A01*       SP1A05*       SP1A09*       SP1A13*\n"
                           "  SP1A02*       SP1A06*       SP1A10*       SP1A14*\n"
                           "  SP1A03*       SP1A07*       SP1A11*       SP1A15*\n"
                           "  SP1A04*       SP1A08*       SP1A12*       SP1A16*");
    // Yellow on blue for a worked call; the rest of the area white on blue.
    EXPECT_EQ(AttributeAt(3, 21), 0x1E);
    EXPECT_EQ(AttributeAt(61, 25), 0x1F);
}

TEST_F(CheckListTest, TheLineBeingEditedIsNotListedAndARepeatOnlyOnce) {
    Logged({"SP1ABC", "SP1ABC", "SP1XYZ", "SP1ABC"});
    GoToLine(3);
    platform::GoTo(20, 3);
    ShowCheckList("SP1");
    EXPECT_EQ(LowerArea(), "  SP1ABC*");
    EXPECT_EQ(AttributeAt(3, 21), 0x1C) << "a duplicate of the new line in light red";
    // Back in the log window with the cursor where it stood, white on green.
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::WhereX(), 20);
    EXPECT_EQ(platform::WhereY(), 3);
    EXPECT_EQ(platform::TextAttribute(), 0x2F);
}

// The sources in turn, each call once: the log, the callsign database (when it is on), the
// master call file; the calls one character away on the last row, apart.
TEST_F(CheckListTest, TheLogTheDatabaseAndTheMasterFileEachCallOnce) {
    Logged({"SP1ABC"});
    pc.files.WriteFile("MASTER.SCP", "# a master file\r\nSP1ABD\r\nsp1abc\r\nSP1AB\r\n"
                                     "DL1ABC\r\nSP1ABCD\r\nSP2ABC\r\nSP1ABC\r\n");
    char reason[platform::ReasonSize];
    ASSERT_TRUE(LoadMasterCalls("master.scp", reason, sizeof reason)) << reason;
    AllocateCallDatabase();
    callDatabase.lines[0] = "SP1ABC/P      GD";
    callDatabase.lineCount = 1;
    programState.databaseUse = true;
    ShowCheckList("SP1ABC");
    EXPECT_EQ(LowerArea(), "  SP1ABC*\n"
                           "  SP1ABC/P\n"
                           "  SP1ABCD\n"
                           "\n"
                           "1 ZNAK: SP1AB  SP1ABD  SP2ABC");

    // The database off: its call is not asked.
    programState.databaseUse = false;
    ShowCheckList("SP1ABC");
    EXPECT_EQ(LowerArea(), "  SP1ABC*\n"
                           "  SP1ABCD\n"
                           "\n"
                           "\n"
                           "1 ZNAK: SP1AB  SP1ABD  SP2ABC");
}

