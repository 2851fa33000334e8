/*
 * Checks how long a screen saver frame lasts, what it does to the page and what a run leaves
 * behind. A run draws a frame, lets its time pass and then looks for a key, so the number of
 * held-back polls sets the number of frames, and the elapsed time shows which positions were used.
 * The fixture paints a known page and sets a window, cursor and attribute that the run has to give
 * back.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/cells.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_output.h"
#include "console/screen_saver.h"
#include "console/toolkit_test_support.h"

using namespace platform;
using platform::test::AttributeAt;
using platform::test::RowText;

namespace {

class ScreenSaverTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        PaintPattern();
        // A small window, so a run that leaves the full screen behind shows. GoTo comes after
        // SetWindow, because it counts within the window and SetWindow moves the cursor.
        SetWindow(2, 9, 60, 19);
        GoTo(5, 4);
        SetTextAttribute(0x2F);
    }
    std::int64_t Now() { return pc.clock.MonotonicMicros(); }
};

// A text of 78 characters leaves one start column: the first of the top row.
const std::string FullWidthText(78, 'T');

} // namespace

TEST_F(ScreenSaverTest, FrameTimesFollowThePosition) {
    struct Case {
        int p;
        std::uint32_t ms;
    };
    // The times equal 140 + 2500 / p in whole numbers: for 30, 2500 / 30 is 83, which gives 223.
    for (const Case& c : {
             Case{1,    2640},
             Case{30,   223 },
             Case{110,  162 },
             Case{81,   170 },
             Case{401,  146 },
             Case{1921, 141 }
    }) {
        SCOPED_TRACE(c.p);
        EXPECT_EQ(ScreenSaverFrameMs(c.p), c.ms);
    }
}

TEST_F(ScreenSaverTest, AFrameDarkensTheScreenAndShowsTheText) {
    SetWindow(1, 1, 80, 25);
    FillWindow('x', 0x1F);
    // Position 81 puts the text at column 3 of row 2, which is cells 82 and 83 counted from 0. The
    // other cells keep their x and lose only their colour.
    DrawScreenSaverFrame(81, "AB", 5);
    EXPECT_EQ(RowText(2), "xxAB" + std::string(76, 'x'));
    EXPECT_EQ(RowText(1), std::string(80, 'x'));
    EXPECT_EQ(AttributeAt(3, 2), 5);
    EXPECT_EQ(AttributeAt(4, 2), 5);
    for (int cell = 0; cell < PageCells; ++cell) {
        if (cell != 82 && cell != 83) {
            ASSERT_EQ(PageCell(cell).attribute, 0) << cell;
        }
    }
}

TEST_F(ScreenSaverTest, RunsUntilAKeyWaitsAndLeavesItThere) {
    const PageImage before = TakePage();
    pc.keyboard.Press('q');
    pc.keyboard.HoldBackPolls(2); // three frames: rows 1, 2 and 3
    const std::int64_t start = Now();
    RunScreenSaver(FullWidthText);
    // The positions are 1, 81 and 161, a row of 80 cells apart. The clock counts microseconds, the
    // frame times milliseconds.
    EXPECT_EQ(Now() - start, (2640 + 170 + 155) * 1000);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(pc.keyboard.Remaining(), 1U);
    EXPECT_EQ(TakePage(), before);
    EXPECT_EQ(TextAttribute(), 0x2F);
    EXPECT_EQ(CurrentWindow(), (WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(WhereX(), 5);
    EXPECT_EQ(WhereY(), 4);
    EXPECT_EQ(pc.memory.BytesInUse(), 0U);
}

TEST_F(ScreenSaverTest, TheTextStartsAgainAtTheTopAfterTheBottomRow) {
    pc.keyboard.Press('q');
    pc.keyboard.HoldBackPolls(25); // 25 rows down, then the first row once more
    const std::int64_t start = Now();
    RunScreenSaver(FullWidthText);
    // This is the 26th frame, back at position 1; the loop adds the 25 rows before it.
    std::int64_t expectedMs = 2640;
    for (int row = 0; row < 25; ++row) {
        expectedMs += ScreenSaverFrameMs(1 + 80 * row);
    }
    EXPECT_EQ(Now() - start, expectedMs * 1000);
}

TEST_F(ScreenSaverTest, ALongerTextIsCutTo78Characters) {
    pc.keyboard.Press('q');
    const std::int64_t start = Now();
    RunScreenSaver(std::string(90, 'T')); // the one start column of 78 characters
    EXPECT_EQ(Now() - start, 2640 * 1000);
}

TEST_F(ScreenSaverTest, TheScreenCopyNeedsTheHeap) {
    // One byte less than the copy takes: 80 * 25 cells of 2 bytes.
    pc.memory.SetBudget(3999);
    pc.keyboard.Press('q');
    EXPECT_EQ(ExitCodeOf([] { RunScreenSaver("TALMIR"); }), 203);
}

TEST_F(ScreenSaverTest, SaveAndRestoreScreen) {
    const PageImage before = TakePage();
    SaveScreen();
    EXPECT_EQ(pc.memory.BytesInUse(), 4000U);
    FillWindow(' ', 0x00);
    RestoreScreen();
    EXPECT_EQ(TakePage(), before);
    EXPECT_EQ(pc.memory.BytesInUse(), 0U);
    RestoreScreen(); // without a copy: nothing
    EXPECT_EQ(TakePage(), before);
}
