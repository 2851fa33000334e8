/*
 * Checks that text output keeps to the current window, cursor and attribute by reading back the
 * screen cells. SetWindow, AttributeAt and ScreenText count from 1 on the whole screen, while
 * GoTo, WhereX and WhereY count from the window's corner. Tests that set no window rely on the
 * fixture starting them at 1, 1.
 */
#include <gtest/gtest.h>

#include "platform/terminal/text_output.h"
#include "support/platform_fixture.h"

using namespace platform;
using platform::test::AttributeAt;
using platform::test::ScreenText;

using TextOutputTest = PlatformTest;

TEST_F(TextOutputTest, WritingWrapsAtTheWindowEdgeAndScrollsAtItsBottom) {
    SetWindow(3, 2, 6, 3); // 4 columns, 2 rows
    WriteText("ABCDEFGHIJ");
    EXPECT_EQ(ScreenText(1, 3, 1, 8), "\n  EFGH\n  IJ");
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 2);
}

TEST_F(TextOutputTest, ImpossibleWindowAndPositionsOutsideAreIgnored) {
    SetWindow(10, 5, 20, 8);
    const WindowRect before = CurrentWindow();
    SetWindow(20, 5, 10, 8);
    SetWindow(1, 1, 81, 25);
    SetWindow(0, 1, 5, 5);
    EXPECT_EQ(CurrentWindow(), before);
    GoTo(3, 2);
    GoTo(12, 1); // column 12 of an 11-wide window
    GoTo(1, 5);
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 2);
}

TEST_F(TextOutputTest, ColoursBlinkAndBackgroundMakeTheAttribute) {
    SetTextBackground(2);
    SetTextColor(15);
    EXPECT_EQ(TextAttribute(), 0x2F);
    SetTextColor(14 + 16);
    // Adding 16 to a colour sets blink, bit 7 of the attribute: 0x80 + 0x20 + 0x0E.
    EXPECT_EQ(TextAttribute(), 0xAE);
    SetTextBackground(9); // only 0..7
    // 9 is cut to 1 and blink survives: 0x80 + 0x10 + 0x0E.
    EXPECT_EQ(TextAttribute(), 0x9E);
    RestoreStartupAttribute();
    EXPECT_EQ(TextAttribute(), 0x07);
}

TEST_F(TextOutputTest, ClearWindowUsesTheTextAttributeOnlyInsideTheWindow) {
    SetWindow(2, 9, 60, 19);
    SetTextBackground(2);
    SetTextColor(15);
    ClearWindow();
    EXPECT_EQ(AttributeAt(2, 9), 0x2F);
    EXPECT_EQ(AttributeAt(60, 19), 0x2F);
    EXPECT_EQ(AttributeAt(1, 9), 0x07);
    EXPECT_EQ(AttributeAt(61, 19), 0x07);
    EXPECT_EQ(AttributeAt(2, 20), 0x07);
}

TEST_F(TextOutputTest, ControlCharactersMoveTheCursorAndOthersAreGlyphs) {
    // The backspace only moves, so C replaces B; after the return D replaces A, leaving the cursor
    // on C.
    WriteText("AB\bC\rD");
    WriteChar(static_cast<char>(0x18)); // the up arrow of the code page, not a control
    EXPECT_EQ(ScreenText(1, 1), "D\u2191");
    EndLine();
    EXPECT_EQ(WhereY(), 2);
    EXPECT_EQ(WhereX(), 1);
}

TEST_F(TextOutputTest, NumbersAreRightAligned) {
    WriteNumber(42, 5);
    WriteNumber(-7);
    // A width too small for the number cuts no digits.
    WriteNumber(123456, 3);
    EXPECT_EQ(ScreenText(1, 1), "   42-7123456");
}

TEST_F(TextOutputTest, CellAtCursorIsReadAndWrittenWithoutMovingTheCursor) {
    GoTo(5, 3);
    WriteCellAtCursor('X', 0x1E);
    EXPECT_EQ(WhereX(), 5);
    EXPECT_EQ(ReadCellAtCursor(), (Cell{'X', 0x1E}));
}
