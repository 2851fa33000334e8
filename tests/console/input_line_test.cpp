/*
 * Feeds InputLine scripts of key presses and checks the text it returns and the cells it leaves on
 * the simulated screen. The fixture lays down dots in one colour before it sets the window and the
 * input's own colours, so a cell the input touches stands out from its surroundings. One test ends
 * its scripts with Enter or Esc and looks at the finished field. The other lets the script run
 * dry, so KeyScriptExhausted stops the input while it waits and the field can be read in the
 * middle of typing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cells.h"
#include "console/input_line.h"
#include "platform/terminal/text_output.h"
#include "console/toolkit_test_support.h"

using namespace platform;
using platform::test::AttributeAt;
using platform::test::KeyScriptExhausted;
using platform::test::RowText;

namespace {

// The field of at most 5 characters at (3, 2) of a window at screen columns 11..40, rows
// 4..8, white on green: it covers screen columns 13..18 of row 5.
class InputLineTest : public ToolkitTest {
protected:
    // The dots must go down before SetWindow narrows the area, or the cells beside the field would
    // not be known to hold dots in 07h.
    void SetUp() override {
        ToolkitTest::SetUp();
        FillWindow('.', 0x07);
        SetWindow(11, 4, 40, 8);
        SetTextBackground(2);
        SetTextColor(15);
    }
    void Press(const std::vector<KeyCode>& keys) {
        for (KeyCode key : keys) {
            pc.keyboard.Press(key);
        }
    }
    // Takes in one column to the left of the field and two to its right, so a write outside the
    // field shows as a lost dot.
    static std::string Field() { return RowText(5, 12, 20); }
};

// The field is one cell wider than this, because the insertion point needs a cell after the fifth
// character.
constexpr int MaxLength = 5;

} // namespace

TEST_F(InputLineTest, EditsTheOfferedTextAndReturnsItOnEnter) {
    struct Case {
        const char* name;
        const char* offered;
        std::vector<KeyCode> keys;
        const char* result;
        const char* field; // screen columns 12..20 after the input
    };
    // clang-format off: the block glyphs are wider in bytes than on screen
    const Case cases[] = {
        {"Enter with nothing typed",  "AB",  {KeyEnter},                        "AB",    ".AB████.."},
        {"a first key replaces",      "AB",  {'X', 'y', KeyEnter},              "Xy",    ".Xy████.."},
        {"Backspace first keeps",     "ABC", {KeyBackspace, 'D', KeyEnter},     "ABCD",  ".ABCD██.."},
        {"a second Backspace",        "ABC", {KeyBackspace, KeyBackspace,
                                              KeyEnter},                        "AB",    ".AB████.."},
        {"Backspace on empty text",   "",    {'A', KeyBackspace, KeyBackspace,
                                              'B', KeyEnter},                   "B",     ".B█████.."},
        {"past the length",           "",    {'A', 'B', 'C', 'D', 'E', 'F', 'G',
                                              KeyEnter},                        "CDEFG", ".CDEFG█.."},
        {"control characters",        "",    {'A', KeyTab, 'B', KeyCtrlL,
                                              KeyEnter},                        "AB",    ".AB████.."},
        {"Esc returns empty",         "AB",  {'X', KeyEsc},                     "",      ".██████.."},
        {"Esc as the first key",      "AB",  {KeyEsc},                          "",      ".██████.."},
        {"code page characters",      "",    {0x82, 0xE1, KeyEnter},            "\x82\xE1", ".éß████.."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.keys);
        // The old text proves that the result is overwritten, also by the empty string that Esc
        // gives.
        LenStr<255> result = "old";
        // The position counts from the window's corner: column 11 + 3 - 1 = 13, row 4 + 2 - 1 = 5.
        InputLine(result, 3, 2, MaxLength, c.offered);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Field(), c.field);
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
        // White on green is 2 * 16 + 15 = 2Fh. After Esc the first cell holds a block instead of a
        // character, hence 02h.
        EXPECT_EQ(AttributeAt(13, 5), c.result[0] != '\0' ? 0x2F : 0x02);
        EXPECT_EQ(AttributeAt(18, 5), 0x02); // the blocks in the window's background colour
        EXPECT_EQ(AttributeAt(19, 5), 0x07);
        EXPECT_EQ(TextAttribute(), 0x2F);
    }
}

TEST_F(InputLineTest, TheFieldShowsTheInsertionPointWhileTyping) {
    struct Case {
        const char* name;
        const char* offered;
        std::vector<KeyCode> keys; // the script runs out while the input waits
        const char* field;
    };
    // clang-format off: the block glyphs are wider in bytes than on screen
    const Case cases[] = {
        {"the offered text",               "AB", {},                             ".AB_███.."},
        {"a first key replaces it",        "AB", {'X'},                          ".X_████.."},
        {"an extended first key keeps it", "AB", {KeyLeft},                      ".AB_███.."},
        {"an extended key flushes",        "",   {'A', KeyLeft, 'B', 'C'},       ".A_████.."},
        {"the full field",                 "",   {'A', 'B', 'C', 'D', 'E', 'F'}, ".BCDEF_.."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.keys);
        LenStr<255> result = "old";
        EXPECT_THROW(InputLine(result, 3, 2, MaxLength, c.offered), KeyScriptExhausted);
        EXPECT_EQ(Field(), c.field);
        // The exception leaves InputLine before it stores anything, so the caller's string is
        // unchanged.
        EXPECT_EQ(result, "old");
    }
}
