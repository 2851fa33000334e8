/*
 * Checks the chooser, which marks a row with a bar, moves it by arrows and hot keys, and ends on
 * Enter or Esc. Keys are queued before each call, and the page is compared with an image taken
 * earlier, so a bar left behind is noticed. Both forms of the call get the same keys, since they
 * are expected to differ only in what Esc returns: -1 from ChooseRow, the initial row from
 * ChooseRowOrKeep.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/cells.h"
#include "console/chooser.h"
#include "platform/terminal/text_output.h"
#include "console/toolkit_test_support.h"

using namespace platform;
using platform::test::AttributeAt;
using platform::test::KeyScriptExhausted;

namespace {

// A chooser over columns 2..12, rows 3..6 of a window at screen columns 11..40, rows 4..12:
// four rows, the bar 10 cells wide.
class ChooserTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        PaintPattern();
        SetWindow(11, 4, 40, 12);
    }
};

constexpr std::uint8_t Mask = 0x20;

} // namespace

TEST_F(ChooserTest, KeysMoveTheBarAndEnterOrEscEndIt) {
    struct Case {
        const char* name;
        int initialRow;
        std::vector<KeyCode> keys;
        int chosen; // ChooseRow
        int kept;   // ChooseRowOrKeep
    };
    // Rows count from 0, and the place of a letter in "ABCD" is its row: 'c' moves to row 2 and
    // Down then to row 3. The bar does not wrap round at either end.
    const Case cases[] = {
        {"Enter at once",                          2,  {KeyEnter},                            2,  2},
        {"a negative initial row starts on row 0", -1, {KeyEnter},                            0,  0},
        {"Up on row 0 does nothing",               0,  {KeyUp, KeyEnter},                     0,  0},
        {"Down on the last row does nothing",      3,  {KeyDown, KeyEnter},                   3,  3},
        {"Down, Down, Up",                         0,  {KeyDown, KeyDown, KeyUp, KeyEnter},   1,  1},
        {"other extended keys leave the row",      1,  {KeyLeft, KeyF(1), KeyPgDn, KeyEnter}, 1,  1},
        {"a hot key moves but does not choose",    0,  {'c', KeyDown, KeyEnter},              3,  3},
        {"hot keys match upper-cased",             3,  {'a', KeyEnter},                       0,  0},
        {"other characters are ignored",           1,  {'x', ' ', KeyTab, KeyEnter},          1,  1},
        {"Esc",                                    2,  {KeyDown, KeyEsc},                     -1, 2},
        {"Esc after a hot key",                    1,  {'D', KeyEsc},                         -1, 1},
    };
    const PageImage before = TakePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (KeyCode key : c.keys) {
            pc.keyboard.Press(key);
        }
        EXPECT_EQ(ChooseRow(2, 3, 12, 6, c.initialRow, Mask, "ABCD"), c.chosen);
        // The first call has used up its keys, so the same ones are queued again for the second.
        for (KeyCode key : c.keys) {
            pc.keyboard.Press(key);
        }
        EXPECT_EQ(ChooseRowOrKeep(2, 3, 12, 6, c.initialRow, Mask, "ABCD"), c.kept);
        // A key left over would mean that the chooser had ended too early, and it would also spoil
        // the next case.
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
        // The bar is gone and the cursor is back.
        EXPECT_EQ(TakePage(), before);
        EXPECT_FALSE(CursorHidden());
    }
}

TEST_F(ChooserTest, TheBarCoversTheRowFromX1ToBeforeX2WhileChoosing) {
    const PageImage before = TakePage();
    // Down moves the bar to row 1 and '1' brings it back to row 0. With no ending key the call is
    // broken off by the exception, and the bar stays on the screen to be looked at.
    pc.keyboard.Press({KeyDown, '1'});
    EXPECT_THROW(ChooseRow(2, 3, 12, 6, 0, Mask, "1234"), KeyScriptExhausted);
    // Row 0 of the chooser is window row 3 = screen row 6; columns 2..11 = screen 12..21.
    EXPECT_TRUE(CursorHidden());
    for (int column = 11; column <= 22; ++column) {
        SCOPED_TRACE(column);
        // The image holds two bytes a cell with the attribute second: row 6, column 12 is byte (5
        // * 80 + 11) * 2 + 1 = 823.
        const auto original = before[static_cast<std::size_t>(((6 - 1) * 80 + column - 1) * 2 + 1)];
        const bool inBar = column >= 12 && column <= 21;
        EXPECT_EQ(AttributeAt(column, 6), inBar ? (original ^ Mask) : original);
    }
    // Only that row carries the bar.
    for (int row : {7, 8, 9}) {
        const auto original = before[static_cast<std::size_t>(((row - 1) * 80 + 15 - 1) * 2 + 1)];
        EXPECT_EQ(AttributeAt(15, row), original);
    }
}
