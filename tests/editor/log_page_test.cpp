/*
 * Checks the page of eleven log lines that the navigation commands draw and scroll, by reading the
 * window text back and comparing it with rows built from a line number. A typical test fills the
 * log with LogOf, puts a line on a row with GoToLine, queues keys where the command reads them,
 * and then calls the command. The shared state is logTable: current and cursorRow have to agree
 * with the screen, so that row r shows log line current - cursorRow + r.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/keyboard.h"
#include "editor/log_navigation.h"
#include "editor_fixture.h"

using platform::test::RowText;

namespace {

// The text the page shows on a row for a logged line of the fixture's log.
std::string LoggedRow(int line) {
    // The literal copies the values LogOf stores, so the two must change together. The call starts
    // in column 14 and the single points digit falls in column 57.
    char text[64];
    std::snprintf(text, sizeof text, "%7d 1200 SP1A%02d         80  59  59  GD         S    1",
                  line, line);
    return text;
}
// ... and for an allocated line behind the new line.
std::string EmptyRow(int line) {
    // Seven columns of serial and 49 blanks put the 0 in column 57, the column of the points digit
    // in LoggedRow.
    char text[64];
    std::snprintf(text, sizeof text, "%7d%49s0", line, "");
    return text;
}

} // namespace

using LogPageTest = EditorTest;

TEST_F(LogPageTest, WriteFieldBlanksOneColumnMoreThanItsWidth) {
    platform::GoTo(1, 3);
    platform::WriteText(std::string(20, '#'));
    // Width 4 from column 5 blanks columns 5 to 9, one more than the width, so the # signs resume
    // at column 10. The cursor stays right behind the text, in column 7.
    WriteField(5, 3, 4, "AB");
    EXPECT_EQ(LogRow(3, 1, 20), "####AB   ###########");
    EXPECT_EQ(CursorX(), 7);
}

TEST_F(LogPageTest, ALineIsDrawnFieldByFieldAndColumn51IsNeverWritten) {
    LogOf(3);
    // The nine characters fill columns 41 to 49 and the extra blank takes column 50. The # left in
    // column 51 shows that neither the exchange nor the mode in column 52 touches it, and -1234
    // fills columns 53 to 57.
    logTable.Record(2).exchange = "001JO90AB";
    logTable.Record(2).SetPoints(-1234);
    platform::GoTo(1, 4);
    platform::WriteText(std::string(59, '#'));
    DrawLogLine(2, 4);
    EXPECT_EQ(LogRow(4), "###   2 1200 SP1A02         80  59  59  001JO90AB #S-1234##");
}

TEST_F(LogPageTest, LinesBehindTheNewLineShowTheirSerialAndNoPoints) {
    LogOf(24); // the new line is 25
    GoToLine(20, 1);
    pc.keyboard.Press(Ext(scan::Up));
    EXPECT_TRUE(LineUp());
    EXPECT_EQ(logTable.current, 19);
    EXPECT_EQ(logTable.cursorRow, 1);
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(LogRow(row), LoggedRow(18 + row));
    }
    EXPECT_EQ(LogRow(7), EmptyRow(25)); // the new line, not yet started
    for (int row = 8; row <= 11; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(LogRow(row), EmptyRow(18 + row));
    }
}

TEST_F(LogPageTest, DownOnRow11RedrawsWithTheLineOnTheBottomRow) {
    LogOf(40);
    GoToLine(30, 11);
    EXPECT_TRUE(LineDown());
    EXPECT_EQ(logTable.current, 31);
    EXPECT_EQ(logTable.cursorRow, 11);
    for (int row = 1; row <= 11; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(LogRow(row), LoggedRow(20 + row));
    }
}

TEST_F(LogPageTest, OneLineStepsMoveTheRowInsideThePage) {
    LogOf(40);
    GoToLine(30, 5);
    const std::string row5 = LogRow(5);
    EXPECT_TRUE(LineUp());
    EXPECT_EQ(logTable.cursorRow, 4);
    EXPECT_TRUE(LineDown());
    EXPECT_TRUE(LineDown());
    EXPECT_EQ(logTable.cursorRow, 6);
    EXPECT_EQ(logTable.current, 31);
    EXPECT_EQ(LogRow(5), row5); // nothing was redrawn
}

TEST_F(LogPageTest, APageReachingPastTheCapacityLeavesItsRowsBlank) {
    pc.memory.SetLargestFreeBlock(1500); // fifteen records
    AllocateLog();
    LogOf(14);
    GoToLine(12, 1);
    RedrawPage(true);
    EXPECT_EQ(LogRow(3), LoggedRow(14));
    EXPECT_EQ(LogRow(4), EmptyRow(15));
    for (int row = 5; row <= 11; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(LogRow(row), "");
    }
}

TEST_F(LogPageTest, TheLastPageOfAReopenedLog) {
    struct Row {
        const char* name;
        std::uint16_t contacts;
        std::uint8_t newLineRow;
        int topLine;
    };
    const Row rows[] = {
        {"an empty log", 0, 1, 1},
        {"8 contacts: the new line on row 9", 8, 9, 1},
        {"9 contacts: the new line on row 10", 9, 10, 1},
        {"10 contacts: the window has scrolled once", 10, 10, 2},
        {"25 contacts", 25, 10, 17},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogOf(row.contacts);
        SelectLogWindow();
        // LogOf has just drawn eleven rows through GoToLine. Without clearing them, the check that
        // the row below the new line is empty would meet old text.
        platform::ClearWindow();
        ShowLastPage();
        EXPECT_EQ(logTable.current, row.contacts + 1);
        EXPECT_EQ(logTable.cursorRow, row.newLineRow);
        if (row.contacts > 0) {
            EXPECT_EQ(LogRow(1), LoggedRow(row.topLine));
        }
        EXPECT_EQ(LogRow(row.newLineRow), EmptyRow(row.contacts + 1));
        EXPECT_EQ(LogRow(row.newLineRow + 1), "");
    }
}

TEST_F(LogPageTest, JumpToLineTakesAContactNumber) {
    struct Row {
        const char* name;
        const char* typed;
        std::uint16_t current;
        std::uint8_t cursorRow;
    };
    const Row rows[] = {
        {"12 puts line 12 on the top row", "12\r", 12, 1},
        {"1 is the first contact", "1\r", 1, 1},
        {"40 is the last contact", " 40 \r", 40, 1},
        {"41 is the new line: nothing changes", "41\r", 41, 11},
        {"0 changes nothing", "0\r", 41, 11},
        {"a negative number changes nothing", "-3\r", 41, 11},
        {"no number changes nothing", "abc\r", 41, 11},
        {"an empty line changes nothing", "\r", 41, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogOf(40);
        // Each case starts again from the new line on row 11, so a jump made by the case before
        // cannot pass for an unchanged position.
        GoToLine(41, 11);
        pc.keyboard.Type(row.typed);
        JumpToLine();
        EXPECT_EQ(logTable.current, row.current);
        EXPECT_EQ(logTable.cursorRow, row.cursorRow);
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    }
    LogOf(40);
    GoToLine(41, 11);
    pc.keyboard.Type("12\r");
    JumpToLine();
    for (int row = 1; row <= 11; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(LogRow(row), LoggedRow(11 + row));
    }
    // Column 14 is where the call field starts.
    EXPECT_EQ(CursorX(), 14);
    EXPECT_EQ(CursorY(), 1);
}

TEST_F(LogPageTest, SearchLogStepsUpToTheNearestMatchingCall) {
    struct Row {
        const char* name;
        const char* typed;
        std::uint16_t current;
    };
    const Row rows[] = {
        {"the nearest line above that contains the text", "abc\r", 45},
        {"a call whose blanks are removed equals the text", "SP7QRZ\r", 30},
        {"no match ends on line 1", "ZZZ\r", 1},
        {"an empty text runs to line 1", "\r", 1},
        {"only the first 12 characters count", "SP7QRZ123456789\r", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogOf(60);
        logTable.Record(20).call = "DL2ABC";
        logTable.Record(30).call = "SP7 QRZ";
        logTable.Record(45).call = "SP1ABCD";
        logTable.Record(50).call = "ABC"; // the line the search starts from is not tested
        GoToLine(50, 6);
        pc.keyboard.Type(row.typed);
        SearchLog();
        EXPECT_EQ(logTable.current, row.current);
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
        EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{30, 31}));
        // The page invariant holds: the row of the current line shows it.
        EXPECT_EQ(LogRow(logTable.cursorRow, 4, 7), SerialText(logTable.current).View());
    }
}

TEST_F(LogPageTest, CallMatchesByTheWholeCallOrAPart) {
    struct Row {
        const char* call;
        const char* text;
        bool matches;
    };
    // A part is looked for in the call with its blanks, as 1 A shows, while the whole is compared
    // after removing them. An empty text does not count as a part, so it matches just a call that
    // is empty or all blanks.
    const Row rows[] = {
        {"SP1ABC", "ABC", true},   {"SP1ABC", "SP1ABC", true}, {"SP1 ABC", "SP1ABC", true},
        {"SP1 ABC", "1 A", true},  {"SP1ABC", "XYZ", false},   {"SP1ABC", "SP1ABCD", false},
        {"", "", true},            {"SP1ABC", "", false},      {"   ", "", true},
    };
    LogOf(2);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.call) + " / " + row.text);
        logTable.Record(1).call = row.call;
        EXPECT_EQ(CallMatches(1, LenStr<12>(row.text)), row.matches);
    }
}

TEST_F(LogPageTest, TheFirstAndLastPageNeedMoreThanTenLines) {
    struct Row {
        const char* name;
        std::uint16_t contacts;
        bool start; // Alt-B, else Alt-E
        std::uint16_t current;
        std::uint8_t cursorRow;
    };
    // The new line counts too: nine contacts make ten lines, which is not enough, and ten contacts
    // make eleven. Alt-E puts the new line on row 11, unlike ShowLastPage, which stops at row 10.
    const Row rows[] = {
        {"Alt-B with nine contacts does nothing", 9, true, 5, 5},
        {"Alt-E with nine contacts does nothing", 9, false, 5, 5},
        {"Alt-B with ten contacts", 10, true, 1, 1},
        {"Alt-E with ten contacts", 10, false, 11, 11},
        {"Alt-E with forty contacts", 40, false, 41, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogOf(row.contacts);
        GoToLine(5, 5);
        if (row.start) {
            ShowLogStart();
        } else {
            ShowLogEnd();
        }
        EXPECT_EQ(logTable.current, row.current);
        EXPECT_EQ(logTable.cursorRow, row.cursorRow);
        EXPECT_EQ(LogRow(row.cursorRow, 4, 7), SerialText(row.current).View());
    }
}

TEST_F(LogPageTest, ARunStopsAtTheFirstWaitingKeyAndDiscardsIt) {
    LogOf(30);
    GoToLine(20, 5);
    pc.keyboard.Type("X");
    // Each look follows a step, so the run goes 20, 19, 18, 17 before it sees the key, and row 5
    // becomes row 2. An interrupted run still returns true because it moved.
    pc.keyboard.HoldBackPolls(2); // the key is seen on the third look
    EXPECT_TRUE(RunToLogStart());
    EXPECT_EQ(logTable.current, 17);
    EXPECT_EQ(logTable.cursorRow, 2);
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    EXPECT_FALSE(platform::KeyPressed());
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{30, 31}));

    // Without a key it runs all the way, also past the top of the page.
    EXPECT_TRUE(RunToLogStart());
    EXPECT_EQ(logTable.current, 1);
    EXPECT_EQ(logTable.cursorRow, 1);
    EXPECT_EQ(LogRow(1), LoggedRow(1));
    EXPECT_FALSE(RunToLogStart());
    // The cursor shape set after a run depends on this flag: 30 to 31 without it, 0 to 31 with it.
    programState.insertMode = true;
    EXPECT_TRUE(RunToLogEnd());
    EXPECT_EQ(logTable.current, 31);
    EXPECT_EQ(logTable.cursorRow, 11);
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{0, 31}));
    EXPECT_FALSE(RunToLogEnd());
}
