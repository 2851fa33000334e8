/*
 * Checks the line editor by queueing keys, running EditLine on a field of 7 characters and
 * comparing the ending result, the text, the drawn field and the cursor. The editor changes the
 * caller's text in place and reports through two ways: the result says which key ended it, and the
 * shared flag lineEdited whether a character was typed in. Every key list must finish with an
 * ending key, or the editor would ask for a key that is not there.
 */
#include <gtest/gtest.h>

#include "platform/terminal/text_output.h"
#include "core/program_reset.h"
#include "console/edit_line.h"
#include "support/platform_fixture.h"

using platform::test::RowText;

namespace {

class EditLineTest : public PlatformTest {
protected:
    void SetUp() override {
        ResetProgram();
        lineEdited = false;
    }
    // Edits text at (10, 5) of the whole screen with the scripted keys.
    EditLineResult Edit(LenStr<35>& text, int maxLen) {
        // Starting from None shows that the result compared later was set by EditLine.
        EditLineResult result = EditLineResult::None;
        EditLine(10, 5, maxLen, text, result);
        return result;
    }
};

} // namespace

// Up and Down end the editing as Enter does, so that the caller can change fields, and the text
// stays as it was with each of these keys.
TEST_F(EditLineTest, EndingKeysGiveTheirResults) {
    struct Case {
        const char* name;
        KeyCode key;
        EditLineResult result;
    };
    const Case cases[] = {
        {"Enter", KeyEnter, EditLineResult::Enter},
        {"Tab", KeyTab, EditLineResult::Tab},
        {"Up", KeyUp, EditLineResult::Up},
        {"Down", KeyDown, EditLineResult::Down},
        {"Esc", KeyEsc, EditLineResult::Esc},
        {"extended code 10", ExtendedKey(10), EditLineResult::Esc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LenStr<35> text = "ABC";
        pc.keyboard.Press(c.key);
        EXPECT_EQ(Edit(text, 7), c.result);
        EXPECT_EQ(text, "ABC");
        EXPECT_FALSE(lineEdited);
    }
}

TEST_F(EditLineTest, EditingKeysChangeTheText) {
    struct Case {
        const char* name;
        const char* start;
        std::vector<KeyCode> keys;
        const char* text;
        bool edited;
    };
    // The cursor starts on the first character, so one Right and Del take the O out of JO90AB.
    // Backspace works at the end instead, and moves the cursor there: JO90A becomes JO90, and two
    // B give JO90BB. Both change the text without setting lineEdited.
    const Case cases[] = {
        {"typing overwrites from the first character", "JO90AB", {'K', 'P'}, "KP90AB", true},
        {"typing at the end appends", "JO9", {KeyRight, KeyRight, KeyRight, '0'}, "JO90", true},
        {"lower case is upper-cased", "", {'j', 'o'}, "JO", true},
        {"no character beyond maxLen", "", {'1', '2', '3', '4', '5', '6', '7', '8'}, "1234567",
         true},
        {"a full text takes no character, not even over another",
         "1234567", {'X'}, "1234567", false},
        {"Backspace removes the last character wherever the cursor is",
         "JO90AB", {KeyRight, KeyBackspace}, "JO90A", false},
        {"Backspace then typing goes on at the end", "JO90A", {KeyBackspace, 'B', 'B'}, "JO90BB",
         true},
        {"Del removes the character at the cursor", "JO90AB", {KeyRight, KeyDelete}, "J90AB",
         false},
        {"Left stops at the first character", "ABC", {KeyLeft, KeyLeft, 'X'}, "XBC", true},
        {"typing beyond the end appends", "AB", {KeyRight, KeyRight, KeyRight, KeyRight, 'X'},
         "ABX", true},
        {"characters 33 to 37 are not taken", "", {'!', '"', '#', '$', '%', '&'}, "&", true},
        {"a blank is taken", "", {' ', 'A'}, " A", true},
        {"code 170 is the last one taken", "", {170, 171}, "\xAA", true},
        {"other extended keys are ignored", "AB", {KeyF(1), KeyHome, 'X'}, "XB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is shared by all cases, so it is cleared each time; a true value must come from
        // the case's own keys.
        lineEdited = false;
        LenStr<35> text = c.start;
        pc.keyboard.Clear();
        for (KeyCode key : c.keys) {
            pc.keyboard.Press(key);
        }
        pc.keyboard.Press(KeyEnter);
        EXPECT_EQ(Edit(text, 7), EditLineResult::Enter);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(lineEdited, c.edited);
    }
}

TEST_F(EditLineTest, TheFieldIsDrawnAndTheCursorFollowsTheTyping) {
    LenStr<35> text;
    pc.keyboard.Type("JO9");
    pc.keyboard.Press(KeyEsc);
    Edit(text, 7);
    // Eight cells are read for a field of seven, so the one behind it is seen to be blank.
    EXPECT_EQ(RowText(5, 10, 17), "JO9     ");
    // The field begins in column 10, so behind three characters the cursor is in column 13, and
    // behind the four of JO90 in column 14.
    EXPECT_EQ(platform::WhereX(), 13);
    EXPECT_EQ(platform::WhereY(), 5);

    // Backspace blanks the field and writes the shorter text, leaving the cursor behind it.
    text = "JO90AB";
    pc.keyboard.Press({KeyBackspace, KeyBackspace, KeyEsc});
    Edit(text, 7);
    EXPECT_EQ(RowText(5, 10, 17), "JO90    ");
    EXPECT_EQ(platform::WhereX(), 14);

    // Del rewrites the text with one blank behind it; the cursor stays.
    text = "ABCD";
    pc.keyboard.Press({KeyRight, KeyDelete, KeyEsc});
    Edit(text, 7);
    EXPECT_EQ(RowText(5, 10, 17), "ACD     ");
    EXPECT_EQ(platform::WhereX(), 11);

    // Right moves the cursor up to column maxLen of the field and no further.
    text = "AB";
    // Ten presses are more than the field has room for: the cursor stops at 10 + 7 - 1 = 16,
    // although the text has only two characters.
    for (int i = 0; i < 10; ++i) {
        pc.keyboard.Press(KeyRight);
    }
    pc.keyboard.Press(KeyEsc);
    Edit(text, 7);
    EXPECT_EQ(platform::WhereX(), 16);
}

TEST_F(EditLineTest, EachCallStartsAtTheFirstCharacter) {
    LenStr<35> text = "JO90A";
    pc.keyboard.Press(KeyEnter);
    Edit(text, 7);
    // The carriage return is the Enter that ends this call. K replaces the J, so no cursor
    // position was kept from the first call.
    pc.keyboard.Type("K\r");
    Edit(text, 7);
    EXPECT_EQ(text, "KO90A");
}
