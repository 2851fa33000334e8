/*
 * Checks saving and restoring the window, cursor and attribute, and drawing a titled frame on the
 * edge of the current window. FrameWindow leaves the interior as the current window and
 * UnframeWindow widens it again by one cell on each side, so the two are used as a pair.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/cells.h"
#include "platform/terminal/text_output.h"
#include "console/toolkit_test_support.h"
#include "console/window_state.h"

using namespace platform;
using platform::test::AttributeAt;
using platform::test::RowText;
using platform::test::ScreenText;

using WindowStateTest = ToolkitTest;

TEST_F(WindowStateTest, RestoreGivesBackWindowCursorAndAttribute) {
    SetWindow(5, 5, 30, 10);
    GoTo(3, 2);
    SetTextAttribute(0x1E);
    WindowState state;
    SaveWindowState(state);
    // The edges are screen positions counted from 0, but the cursor is kept from 1 within the
    // window. A restore therefore needs the window in place before the cursor.
    EXPECT_EQ(state.left, 4);
    EXPECT_EQ(state.top, 4);
    EXPECT_EQ(state.right, 29);
    EXPECT_EQ(state.bottom, 9);
    EXPECT_EQ(state.cursorX, 3);
    EXPECT_EQ(state.cursorY, 2);
    EXPECT_EQ(state.attribute, 0x1E);

    SetWindow(1, 1, 80, 25);
    GoTo(70, 20);
    SetTextAttribute(0x4F);
    RestoreWindowState(state);
    EXPECT_EQ(CurrentWindow(), (WindowRect{4, 4, 29, 9}));
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 2);
    EXPECT_EQ(TextAttribute(), 0x1E);
}

TEST_F(WindowStateTest, FrameDrawsOnTheEdgeAndShrinksTheWindowToTheInterior) {
    FillWindow('.', 0x07);
    SetWindow(3, 2, 14, 5);
    // The title attribute comes before the frame attribute. The spaces in the title belong to it,
    // so columns 7 to 10 get 0x70.
    FrameWindow(" AB ", DoubleFrame, 0x70, 0x1F);
    EXPECT_EQ(ScreenText(1, 6, 1, 16), "................\n"
                                       "..╔═══ AB ═══╗..\n"
                                       "..║..........║..\n"
                                       "..║..........║..\n"
                                       "..╚══════════╝..\n"
                                       "................");
    EXPECT_EQ(AttributeAt(3, 2), 0x1F);
    EXPECT_EQ(AttributeAt(6, 2), 0x1F);
    EXPECT_EQ(AttributeAt(7, 2), 0x70);
    EXPECT_EQ(AttributeAt(10, 2), 0x70);
    EXPECT_EQ(AttributeAt(11, 2), 0x1F);
    EXPECT_EQ(AttributeAt(14, 4), 0x1F);
    EXPECT_EQ(AttributeAt(14, 5), 0x1F);
    EXPECT_EQ(AttributeAt(4, 3), 0x07); // the interior is not cleared
    EXPECT_EQ(CurrentWindow(), (WindowRect{3, 2, 12, 3}));
    // Counted from 0, this is the frame's top left corner, outside the new interior.
    EXPECT_EQ(CursorColumn(), 2); // where SetWindow put it
    EXPECT_EQ(CursorRow(), 1);

    UnframeWindow();
    EXPECT_EQ(CurrentWindow(), (WindowRect{2, 1, 13, 4}));
}

TEST_F(WindowStateTest, TitlesAreCutToTheInnerWidthAndFirstTo63) {
    const std::string long70(70, 'T');
    // The last letter differs, so a 64th character would show in the row.
    const std::string long64 = std::string(63, 'A') + "Z";
    struct Case {
        const char* name;
        int x2;
        std::string title;
        std::string topRow;
    };
    // For "centred" the inner width is 9: (9 - 2) / 2 = 3 bars go before AB and the other 4 after
    // it.
    const Case cases[] = {
        {"centred", 11, "AB", "┌───AB────┐"},
        {"cut to the inner width", 8, "ABCDEFGHIJ", "┌ABCDEF┐"},
        {"empty", 6, "", "┌────┐"},
        {"70 characters: 63 shown", 80, long70,
         "┌───────" + std::string(63, 'T') + "────────┐"},
        {"64 characters: the 64th is dropped", 80, long64,
         "┌───────" + std::string(63, 'A') + "────────┐"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left its small interior as the window, and ClearWindow clears no further
        // than the window.
        SetWindow(1, 1, 80, 25);
        ClearWindow();
        SetWindow(1, 1, c.x2, 3);
        FrameWindow(c.title, SingleFrame, 0x4E, 0x07);
        EXPECT_EQ(RowText(1, 1, c.x2), c.topRow);
    }
}
