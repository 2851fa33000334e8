/*
 * Checks the functions that write, fill, copy and toggle screen cells within the current window.
 * Each test works in a small window on a dotted screen and reads the cells back by screen
 * position, so that a write beyond an edge shows up among the dots. Positions given to the
 * functions count from 1 within the window, while the checks count over the whole screen: window
 * column c is screen column c + 10 and window row r is screen row r + 5.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/cells.h"
#include "platform/terminal/text_output.h"
#include "console/toolkit_test_support.h"

using namespace platform;
using platform::test::AttributeAt;
using platform::test::CharacterAt;
using platform::test::ScreenText;

namespace {

class CellsTest : public ToolkitTest {
protected:
    // Dots over the screen, then a window of 10 x 3 cells at screen columns 11..20, rows 6..8.
    void SetUp() override {
        // The order matters: FillWindow covers only the current window, so the dots must be laid
        // while that is still the whole screen. The cursor is placed last because its position
        // counts within the new window.
        ToolkitTest::SetUp();
        FillWindow('.', 0x07);
        SetWindow(11, 6, 20, 8);
        GoTo(4, 2);
    }
};

} // namespace

// From column 8 of 10 only ABC fits, and from column 9 only two of the five # signs. A count of 0
// writes nothing.
TEST_F(CellsTest, WritesStayInsideTheWindowAndLeaveTheCursor) {
    WriteTextAt(8, 2, "ABCDEF", 0x1E); // cut at the right edge, no wrap
    WriteTextAt(1, 1, "xy", 0x4F);
    WriteRunAt(9, 3, 5, '#', 0x2A);
    WriteRunAt(2, 3, 0, '!', 0x2A);
    // Outside the window nothing is written.
    WriteTextAt(11, 1, "OUT", 0x1E);
    WriteTextAt(0, 1, "OUT", 0x1E);
    WriteTextAt(1, 4, "OUT", 0x1E);
    WriteRunAt(1, 0, 3, '!', 0x1E);
    WriteRunAt(11, 2, 3, '!', 0x1E);

    // The arguments are first and last row, then first and last column. The cut-out takes in one
    // row and two columns of dots around the window, so a spill on any side is seen.
    EXPECT_EQ(ScreenText(5, 9, 9, 22), "..............\n"
                                       "..xy..........\n"
                                       ".........ABC..\n"
                                       "..........##..\n"
                                       "..............");
    EXPECT_EQ(AttributeAt(18, 7), 0x1E);
    EXPECT_EQ(AttributeAt(20, 7), 0x1E);
    EXPECT_EQ(AttributeAt(21, 7), 0x07);
    EXPECT_EQ(AttributeAt(11, 6), 0x4F);
    EXPECT_EQ(AttributeAt(19, 8), 0x2A);
    EXPECT_EQ(WhereX(), 4);
    EXPECT_EQ(WhereY(), 2);
}

TEST_F(CellsTest, FillCoversExactlyTheWindow) {
    FillWindow('*', 0x5C);
    EXPECT_EQ(ScreenText(5, 9, 9, 22), "..............\n"
                                       "..**********..\n"
                                       "..**********..\n"
                                       "..**********..\n"
                                       "..............");
    EXPECT_EQ(AttributeAt(11, 6), 0x5C);
    EXPECT_EQ(AttributeAt(20, 8), 0x5C);
    EXPECT_EQ(AttributeAt(10, 6), 0x07);
    EXPECT_EQ(AttributeAt(11, 9), 0x07);
}

TEST_F(CellsTest, WindowCopiesGoRowByRowAndComeBackWhole) {
    PaintPattern();
    ASSERT_EQ(WindowBytes(), 10 * 3 * 2);
    // A cell takes two bytes, the character and then its attribute, so a window row takes 20. The
    // last attribute is byte (2 * 10 + 9) * 2 + 1 = 59.
    std::vector<std::uint8_t> cells(WindowBytes());
    CopyWindowOut(cells.data());
    // Row 2 of the window starts at byte 20: screen cell (11, 7).
    EXPECT_EQ(cells[0], CharacterAt(11, 6));
    EXPECT_EQ(cells[1], AttributeAt(11, 6));
    EXPECT_EQ(cells[20], CharacterAt(11, 7));
    EXPECT_EQ(cells[59], AttributeAt(20, 8));

    const PageImage before = TakePage();
    // Overwriting the window first makes sure that the match below comes from CopyWindowIn.
    FillWindow(' ', 0x70);
    CopyWindowIn(cells.data());
    EXPECT_EQ(TakePage(), before);
}

TEST_F(CellsTest, TogglingFlipsTheAttributeAndKeepsTheCharacter) {
    WriteTextAt(1, 2, "ABCDEFGHIJ", 0x1F);
    // The mask is applied by exclusive or: 0x1F becomes 0x6F, and the same call again gives 0x1F
    // back.
    ToggleRow(2, 2, 3, 0x70);
    EXPECT_EQ(AttributeAt(11, 7), 0x1F);
    EXPECT_EQ(AttributeAt(12, 7), 0x6F);
    EXPECT_EQ(AttributeAt(14, 7), 0x6F);
    EXPECT_EQ(AttributeAt(15, 7), 0x1F);
    EXPECT_EQ(ScreenText(7, 7, 11, 20), "ABCDEFGHIJ");
    ToggleRow(2, 2, 3, 0x70);
    EXPECT_EQ(AttributeAt(12, 7), 0x1F);
    EXPECT_EQ(AttributeAt(14, 7), 0x1F);
}

TEST_F(CellsTest, TogglingOutsideTheWindowHitsTheCellUnderTheCursor) {
    // Columns beyond the window's edge are toggled where the cursor was left, the last
    // cell inside: once more for every column beyond.
    struct Case {
        const char* name;
        int count;
        std::uint8_t column8, column9, column10;
    };
    const Case cases[] = {
        {"inside the window",    3, 0x77, 0x77, 0x77},
        {"one column beyond",    4, 0x77, 0x77, 0x07},
        {"two columns beyond",   5, 0x77, 0x77, 0x77},
        {"three columns beyond", 6, 0x77, 0x77, 0x07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillWindow('.', 0x07);
        // With a count of 4, column 10 is toggled twice: 0x07 becomes 0x77 and then 0x07 again. An
        // odd number of hits leaves it changed.
        ToggleRow(8, 2, c.count, 0x70);
        EXPECT_EQ(AttributeAt(18, 7), c.column8);
        EXPECT_EQ(AttributeAt(19, 7), c.column9);
        EXPECT_EQ(AttributeAt(20, 7), c.column10);
        EXPECT_EQ(AttributeAt(21, 7), 0x07);
        EXPECT_EQ(AttributeAt(11, 8), 0x07); // no wrap to the next row
    }

    FillWindow('.', 0x07);
    GoTo(3, 1);
    // Row 9 is outside the three rows, so the cell at the cursor changes: window (3, 1), screen
    // (13, 6). Without the window's limit it would have been screen (15, 14).
    ToggleCell(5, 9, 0x40);
    EXPECT_EQ(AttributeAt(13, 6), 0x47);
    EXPECT_EQ(AttributeAt(15, 14), 0x07);
}
