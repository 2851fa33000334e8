/*
 * Checks the stack of framed windows on the text page: what a push draws and saves, and what a pop
 * gives back. A push keeps the covered cells with the old window, cursor and attribute, turns the
 * previous top frame into a single one and makes the new interior the current window. A pop undoes
 * this in reverse order, so whole page images taken before a push can be compared after its pop.
 * Calls take columns and rows from 1, while CurrentWindow reports them from 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/cells.h"
#include "platform/terminal/text_output.h"
#include "console/toolkit_test_support.h"
#include "console/window_stack.h"

using namespace platform;
using platform::test::AttributeAt;
using platform::test::RowText;
using platform::test::ScreenText;

namespace {

class WindowStackTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Dots in 0x07 make a cell that was drawn on by mistake stand out.
        FillWindow('.', 0x07);
    }
};

} // namespace

TEST_F(WindowStackTest, DoubleBoxIsDrawnThroughTheCursorInTheWindow) {
    SetWindow(3, 2, 30, 10);
    SetTextBackground(1);
    // These corners count within the window: column 2 of a window starting at 3 is screen column
    // 4, and row 2 of one starting at 2 is row 3. The attribute joins background 1 and colour 14
    // into 0x1E, and it stays set after the call.
    DrawDoubleBox(2, 2, 8, 5, 14);
    EXPECT_EQ(ScreenText(1, 7, 1, 12), "............\n"
                                       "............\n"
                                       "...╔═════╗..\n"
                                       "...║.....║..\n"
                                       "...║.....║..\n"
                                       "...╚═════╝..\n"
                                       "............");
    EXPECT_EQ(AttributeAt(4, 3), 0x1E);
    EXPECT_EQ(AttributeAt(10, 6), 0x1E);
    EXPECT_EQ(AttributeAt(5, 4), 0x07);
    EXPECT_EQ(TextAttribute(), 0x1E);
}

TEST_F(WindowStackTest, PushFramesTheWindowAndKeepsItsInterior) {
    SetTextAttribute(0x2F);
    PushWindow(3, 2, 14, 5, " AB ", 14, 15);
    EXPECT_EQ(WindowStackCount(), 1);
    EXPECT_EQ(ScreenText(1, 6, 1, 16), "................\n"
                                       "..╔═══ AB ═══╗..\n"
                                       "..║..........║..\n"
                                       "..║..........║..\n"
                                       "..╚══════════╝..\n"
                                       "................");
    // The interior is 10 wide and the title 4, spaces included, so (10 - 4) / 2 = 3 bars come
    // first and the title starts at column 7.
    EXPECT_EQ(AttributeAt(7, 2), 14);
    EXPECT_EQ(AttributeAt(3, 2), 15);
    EXPECT_EQ(AttributeAt(3, 5), 15);
    EXPECT_EQ(CurrentWindow(), (WindowRect{3, 2, 12, 3}));
    EXPECT_EQ(TextAttribute(), 0x2F);
}

TEST_F(WindowStackTest, CoveredWindowsWearASingleFrameAndPopGivesEverythingBack) {
    PaintPattern();
    SetWindow(2, 2, 79, 24);
    GoTo(7, 5);
    SetTextAttribute(0x1E);
    const PageImage empty = TakePage();
    const std::size_t heapBefore = pc.memory.BytesInUse();

    // Unlike the box above, a pushed window is placed in screen coordinates: the frame starts at
    // screen column 5 although the current window starts at column 2.
    PushWindow(5, 3, 30, 10, " ONE ", 0x4E, 0x4F);
    GoTo(2, 2);
    SetTextAttribute(0x30);
    ClearWindow();
    WriteText("first");
    // Taken while ONE still has its double frame, so the comparison after the first pop also
    // covers the change of frame and back.
    const PageImage withOne = TakePage();

    PushWindow(20, 6, 50, 15, " TWO ", 0x5E, 0x5F);
    EXPECT_EQ(WindowStackCount(), 2);
    // The covered window: single frame, its title in the frame attribute.
    EXPECT_EQ(RowText(3, 5, 19), "┌───────── ONE ");
    EXPECT_EQ(AttributeAt(16, 3), 0x4F);
    EXPECT_EQ(AttributeAt(5, 3), 0x4F);
    EXPECT_EQ(RowText(6, 5, 5), "│");
    // The top window: double frame, title in the title attribute.
    EXPECT_EQ(RowText(6, 20, 50), "╔════════════ TWO ════════════╗");
    EXPECT_EQ(AttributeAt(33, 6), 0x5E);
    EXPECT_EQ(AttributeAt(20, 6), 0x5F);

    PopWindow();
    EXPECT_EQ(WindowStackCount(), 1);
    // Back to double frame and title attribute, the rest exactly as before.
    EXPECT_EQ(TakePage(), withOne);
    EXPECT_EQ(RowText(3, 5, 30), "╔═════════ ONE ══════════╗");
    EXPECT_EQ(AttributeAt(16, 3), 0x4E);
    EXPECT_EQ(CurrentWindow(), (WindowRect{5, 3, 28, 8}));
    // ClearWindow had put the cursor at 1, 1, and the five letters of "first" moved it to column
    // 6.
    EXPECT_EQ(WhereX(), 6);
    EXPECT_EQ(WhereY(), 1);
    EXPECT_EQ(TextAttribute(), 0x30);

    PopWindow();
    EXPECT_EQ(WindowStackCount(), 0);
    EXPECT_EQ(TakePage(), empty);
    EXPECT_EQ(CurrentWindow(), (WindowRect{1, 1, 78, 23}));
    EXPECT_EQ(WhereX(), 7);
    EXPECT_EQ(WhereY(), 5);
    EXPECT_EQ(TextAttribute(), 0x1E);
    EXPECT_EQ(pc.memory.BytesInUse(), heapBefore);
}

TEST_F(WindowStackTest, PopGivesBackTheWholeRectangleWhateverWindowIsLeft) {
    PaintPattern();
    const PageImage before = TakePage();
    PushWindow(10, 5, 40, 12, " X ", 14, 15);
    // The pop must work from the rectangle kept at the push; going by the current window would
    // give back only this part.
    SetWindow(12, 7, 20, 8); // a part of the interior
    ClearWindow();
    PopWindow();
    EXPECT_EQ(TakePage(), before);
    EXPECT_EQ(CurrentWindow(), (WindowRect{}));
    EXPECT_EQ(pc.memory.BytesInUse(), 0U);
}

TEST_F(WindowStackTest, PopAndFrameOnAnEmptyStackDoNothing) {
    SetWindow(4, 4, 20, 10);
    GoTo(3, 3);
    const PageImage before = TakePage();
    PopWindow();
    SetTopFrame(false);
    SetTopFrame(true);
    EXPECT_EQ(TakePage(), before);
    EXPECT_EQ(CurrentWindow(), (WindowRect{3, 3, 19, 9}));
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WindowStackCount(), 0);
}

TEST_F(WindowStackTest, TheTitleCopyHoldsAtMost63Characters) {
    const std::string title(70, 'T');
    // The 63 characters kept take 64 bytes, and the whole screen of 80 * 25 cells takes 4000. The
    // interior is 78 wide, so (78 - 63) / 2 = 7 bars stand before the title and the odd one goes
    // after it.
    PushWindow(1, 1, 80, 25, title, 14, 15);
    // The record, the title copy at its own length + 1, and the covered cells.
    EXPECT_EQ(pc.memory.BytesInUse(), sizeof(StackedWindow) + 64 + 4000);
    EXPECT_EQ(RowText(1), "╔═══════" + std::string(63, 'T') + "════════╗");
    SetTopFrame(false);
    EXPECT_EQ(RowText(1), "┌───────" + std::string(63, 'T') + "────────┐");
    EXPECT_EQ(AttributeAt(9, 1), 15);
    PopWindow();
    EXPECT_EQ(pc.memory.BytesInUse(), 0U);
}

TEST_F(WindowStackTest, AnExhaustedHeapIsRunTimeError203) {
    pc.memory.SetBudget(0);
    EXPECT_EQ(ExitCodeOf([] { PushWindow(5, 5, 20, 10, " X ", 14, 15); }), 203);
    EXPECT_EQ(pc.program.RuntimeErrorMessage(), "Runtime error 203");
    // A push that runs out of memory must not leave a half-made entry on the stack.
    EXPECT_EQ(WindowStackCount(), 0);
}
