// The key test on the test platform: the keys listed with their names and codes, and the
// way out by three Escapes in a row.

#include <gtest/gtest.h>

#include "console/platform/live/key_test.h"
#include "support/platform_fixture.h"

using namespace platform;
using platform::test::KeyScriptExhausted;
using platform::test::ScreenText;

using KeyTestTest = PlatformTest;

TEST_F(KeyTestTest, ListsTheKeysPressedWithNameAndCode) {
    // A single Esc does not leave the key test, so the run ends when the script is empty and the
    // list is still on the screen.
    pc.keyboard.Press({KeyAltF(1), 'a', KeyCtrlS, ExtendedKey(scan::CtrlPgUp), KeyEsc});
    EXPECT_THROW(platform::live::RunKeyTest(), KeyScriptExhausted);
    const std::string screen = ScreenText();
    for (const char* label : {"Alt-F1  6800h", "a  0061h", "Ctrl-S  0013h", "Ctrl-PgUp  8400h",
                              "Esc  001Bh"}) {
        SCOPED_TRACE(label);
        EXPECT_NE(screen.find(label), std::string::npos) << screen;
    }
    EXPECT_LT(screen.find("Alt-F1"), screen.find("Ctrl-PgUp")) << "oldest first";
}

TEST_F(KeyTestTest, TheListScrollsKeepingTheNewestKeys) {
    for (int n = 1; n <= 10; ++n) {
        pc.keyboard.Press(KeyF(n));
    }
    for (int n = 1; n <= 10; ++n) {
        pc.keyboard.Press(KeyShiftF(n));
    }
    EXPECT_THROW(platform::live::RunKeyTest(), KeyScriptExhausted);
    const std::string screen = ScreenText();
    EXPECT_NE(screen.find("Shift-F10  5D00h"), std::string::npos) << screen;
    // The code belongs to the search text, since "F1" alone is also found inside "Shift-F10".
    EXPECT_EQ(screen.find("F1  3B00h"), std::string::npos) << screen;
}

TEST_F(KeyTestTest, ThreeEscapesInARowLeave) {
    // The b breaks the first run of Escapes after one and the c breaks the second after two. Only
    // the last three count, which leaves z unread.
    pc.keyboard.Press({KeyEsc, 'b', KeyEsc, KeyEsc, 'c', KeyEsc, KeyEsc, KeyEsc, 'z'});
    platform::live::RunKeyTest();
    EXPECT_EQ(pc.keyboard.Remaining(), 1U) << "the key after the third Escape stays";

    // Removes the z left from the first run, so that the second run reads only its own script.
    pc.keyboard.Clear();
    // The x resets the count after two, and the last Esc brings it only to one.
    pc.keyboard.Press({KeyEsc, KeyEsc, 'x', KeyEsc});
    EXPECT_THROW(platform::live::RunKeyTest(), KeyScriptExhausted) << "not three in a row";
}
