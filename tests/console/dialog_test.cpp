/*
 * Checks that a dialog saves the screen under it, draws its frame, makes its interior the current
 * window and undoes all of this when closed. The slot passed to OpenDialog carries what
 * CloseDialog needs, so the same slot must go to both. The fixture sets up a caller with its own
 * window, cursor and colours, and most tests end by comparing all of them with the state before.
 */
#include <gtest/gtest.h>

#include "console/cells.h"
#include "console/dialog.h"
#include "platform/terminal/text_output.h"
#include "console/toolkit_test_support.h"

using namespace platform;
using platform::test::AttributeAt;
using platform::test::ScreenText;

namespace {

class DialogTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        PaintPattern();
        SetWindow(2, 9, 60, 19);
        GoTo(4, 3);
        SetTextBackground(1);
        SetTextColor(15);
        // Taken last, so that the image shows the page just as the dialog finds it.
        before = TakePage();
    }
    void ExpectCallerBack() {
        EXPECT_EQ(TakePage(), before);
        // WindowRect counts from 0, SetWindow from 1: this is the window 2, 9, 60, 19 set above.
        EXPECT_EQ(CurrentWindow(), (WindowRect{1, 8, 59, 18}));
        EXPECT_EQ(WhereX(), 4);
        EXPECT_EQ(WhereY(), 3);
        EXPECT_EQ(TextAttribute(), 0x1F);
        // The saved cells live on the emulated heap, so zero bytes in use means that closing has
        // released them.
        EXPECT_EQ(pc.memory.BytesInUse(), 0U);
    }
    PageImage before{};
};

} // namespace

TEST_F(DialogTest, OpensClearedAndFramedAndClosesLeavingNoTrace) {
    DialogSlot slot;
    OpenDialog(5, 3, 20, 6, " JUMP ", DoubleFrame, slot);
    EXPECT_EQ(ScreenText(3, 6, 5, 20), "╔════ JUMP ════╗\n"
                                       "║              ║\n"
                                       "║              ║\n"
                                       "╚══════════════╝");
    EXPECT_EQ(AttributeAt(10, 3), 0x70); // title black on light grey
    EXPECT_EQ(AttributeAt(5, 3), 0x1F);  // frame in the dialog's colours
    EXPECT_EQ(AttributeAt(20, 6), 0x1F);
    EXPECT_EQ(AttributeAt(6, 4), 0x1F); // interior cleared in the text attribute
    EXPECT_EQ(CurrentWindow(), (WindowRect{5, 3, 18, 4}));
    // The saved rectangle includes the frame: 16 columns by 4 rows, two bytes a cell, 128 bytes.
    EXPECT_EQ(slot.savedBytes, 16 * 4 * 2);

    GoTo(2, 1);
    WriteText("QSO Nr : ");
    CloseDialog(slot);
    EXPECT_EQ(slot.savedCells, nullptr);
    ExpectCallerBack();
}

TEST_F(DialogTest, TheSharedSlotServesOneDialogAfterAnother) {
    OpenDialog(1, 1, 80, 25, " P O M O C ", DoubleFrame, sharedDialogSlot);
    EXPECT_EQ(CurrentWindow(), (WindowRect{1, 1, 78, 23}));
    CloseDialog(sharedDialogSlot);
    ExpectCallerBack();
    OpenDialog(18, 22, 45, 24, " ZAKONCZ ", DoubleFrame, sharedDialogSlot);
    CloseDialog(sharedDialogSlot);
    ExpectCallerBack();
}

// The rectangle to restore has to come from the slot, since the current window is by then only a
// part of the interior.
TEST_F(DialogTest, ClosingGivesBackTheWholeRectangleWhateverWindowIsLeft) {
    DialogSlot slot;
    OpenDialog(10, 5, 40, 12, " X ", DoubleFrame, slot);
    SetWindow(12, 7, 20, 8); // a part of the interior
    CloseDialog(slot);
    ExpectCallerBack();
}

TEST_F(DialogTest, AnExhaustedHeapIsRunTimeError203) {
    DialogSlot slot;
    // The dialog covers 31 by 8 cells and needs 496 bytes for them, more than the 100 allowed.
    pc.memory.SetBudget(100);
    EXPECT_EQ(ExitCodeOf([&] { OpenDialog(10, 5, 40, 12, " X ", DoubleFrame, slot); }), 203);
    EXPECT_EQ(pc.program.RuntimeErrorMessage(), "Runtime error 203");
}
