/*
 * Checks that ReadKeyCode joins the two reads of an extended key into one code, that FlushKeys
 * empties the keyboard even between those two reads, and that the cursor helpers set the expected
 * shapes.
 */
#include <gtest/gtest.h>

#include "console/keys.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_page.h"
#include "support/platform_fixture.h"

using KeysTest = PlatformTest;

TEST_F(KeysTest, CharacterAndExtendedKeysComeAsOneCode) {
    pc.keyboard.Press({'a', KeyF(1), KeyEnter, KeyDown, 0xE1});
    EXPECT_EQ(ReadKeyCode(), 'a');
    // An extended key carries its scan code in the high byte: 3Bh becomes 3B00h, clear of
    // character codes such as E1h.
    EXPECT_EQ(ReadKeyCode(), 0x3B00);
    EXPECT_EQ(ReadKeyCode(), 13);
    EXPECT_EQ(ReadKeyCode(), 0x5000);
    EXPECT_EQ(ReadKeyCode(), 0xE1);
}

TEST_F(KeysTest, FlushDiscardsEveryWaitingKeyAndAHalfReadExtendedKey) {
    pc.keyboard.Press({KeyUp, 'x', KeyF(2)});
    EXPECT_EQ(platform::ReadKey(), 0); // the scan code of Up is still pending
    FlushKeys();
    EXPECT_FALSE(platform::KeyPressed());
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    FlushKeys(); // nothing waiting: returns at once
}

TEST_F(KeysTest, CursorShapes) {
    HideCursor();
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{32, 32}));
    EXPECT_TRUE(platform::CursorHidden());
    NormalCursor();
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{6, 7}));
    EXPECT_FALSE(platform::CursorHidden());
}
