/*
 * Feeds scripted keys to the line and number readers and checks the returned text or number, the
 * echo left on the screen and where the cursor ends up.
 */
#include <gtest/gtest.h>

#include "platform/terminal/line_input.h"
#include "platform/terminal/text_output.h"
#include "support/platform_fixture.h"

using namespace platform;
using platform::test::ScreenText;

using LineInputTest = PlatformTest;

TEST_F(LineInputTest, EchoesEditsAndCutsToTheCapacity) {
    GoTo(5, 3);
    pc.keyboard.Type("abcd");
    // Backspace takes the d away and Left changes nothing, so abc plus xy makes abcxy.
    pc.keyboard.Press({KeyBackspace, KeyLeft});
    pc.keyboard.Type("xy\r");
    LenStr<4> text;
    ReadLineText(text);
    EXPECT_EQ(text, "abcx");
    // The echo keeps the y that the four-character text had no room for. Its four leading blanks
    // are columns 1 to 4, as typing began in column 5.
    EXPECT_EQ(ScreenText(3, 3), "    abcxy");
    EXPECT_EQ(WhereY(), 4);
    EXPECT_EQ(WhereX(), 1);
}

TEST_F(LineInputTest, EscRemovesTheWholeLine) {
    pc.keyboard.Type("wrong");
    pc.keyboard.Press(KeyEsc);
    pc.keyboard.Type("ok\r");
    LenStr<20> text;
    ReadLineText(text);
    EXPECT_EQ(text, "ok");
    EXPECT_EQ(ScreenText(1, 1), "ok");
}

TEST_F(LineInputTest, TakesAtMost126Characters) {
    pc.keyboard.Type(std::string(130, 'x') + "\r");
    LenStr<255> text;
    ReadLineText(text);
    EXPECT_EQ(text.Length(), MaxLineInput);
}

TEST_F(LineInputTest, NumbersAreReadOrReportedAsErrors) {
    pc.keyboard.Type(" 12\r");
    EXPECT_EQ(ReadLineNumber(), 12);
    pc.keyboard.Type("1x\r");
    EXPECT_EQ(ReadLineNumber(), std::nullopt);
    pc.keyboard.Type("\r");
    EXPECT_EQ(ReadLineNumber(), std::nullopt);
}
