// The key test on the test platform: the keys listed with their names and codes, the count
// of the key table's keys seen, the way out by three Escapes in a row, and the list of the
// table's keys that never came, shown at the program's end.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/process/exit_path.h"
#include "console/key_test.h"
#include "platform/terminal/pc_key_names.h"
#include "support/platform_fixture.h"

using namespace platform;
using platform::KeyTableKeys;
using platform::live::KeyTableMarks;
using platform::test::KeyScriptExhausted;
using platform::test::ProgramExit;
using platform::test::ScreenText;

using KeyTestTest = PlatformTest;

TEST_F(KeyTestTest, ListsTheKeysPressedWithNameAndCode) {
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
    EXPECT_EQ(screen.find("F1  3B00h"), std::string::npos) << screen;
}

TEST_F(KeyTestTest, ThreeEscapesInARowLeave) {
    pc.keyboard.Press({KeyEsc, 'b', KeyEsc, KeyEsc, 'c', KeyEsc, KeyEsc, KeyEsc, 'z'});
    platform::live::RunKeyTest();
    EXPECT_EQ(pc.keyboard.Remaining(), 1U) << "the key after the third Escape stays";

    pc.keyboard.Clear();
    pc.keyboard.Press({KeyEsc, KeyEsc, 'x', KeyEsc});
    EXPECT_THROW(platform::live::RunKeyTest(), KeyScriptExhausted) << "not three in a row";
}

TEST_F(KeyTestTest, CountsTheKeysOfTheTableAndListsThoseNeverSeenAtTheEnd) {
    // Two keys of the table, one twice, a key and a character outside it.
    pc.keyboard.Press(
        {KeyAltF(1), ExtendedKey(scan::CtrlPgUp), KeyAltF(1), ExtendedKey(scan::ShiftF11), 'a'});
    EXPECT_THROW(platform::live::RunKeyTest(), KeyScriptExhausted);
    const std::string table = std::to_string(KeyTableKeys().size());
    EXPECT_NE(ScreenText().find("Keys the program uses seen:   2 of " + table), std::string::npos)
        << ScreenText();

    pc.keyboard.Clear();
    pc.keyboard.Press({KeyF(1), KeyEsc, KeyEsc, KeyEsc});
    platform::live::RunKeyTest();
    EXPECT_THROW(platform::ExitProgram(0), ProgramExit);
    const std::string message = pc.program.ExitMessage();
    EXPECT_EQ(message.rfind("Keys the program uses that the key test never saw", 0), 0U) << message;
    EXPECT_EQ(message.find(" F1,"), std::string::npos) << "F1 came";
    EXPECT_EQ(message.find(" Esc,"), std::string::npos) << "Esc came";
    EXPECT_NE(message.find(" F2,"), std::string::npos) << message;
    EXPECT_NE(message.find(" Alt-F1,"), std::string::npos) << "another run: not seen here";
}

// The report of the end: nothing missing; a few keys missing; all but Esc missing, which must
// still fit the program's exit message whole, in lines of at most 78 characters.
TEST(KeyTableMarksTest, Report) {
    KeyTableMarks all;
    for (KeyCode key : KeyTableKeys()) {
        all.Mark(key);
    }
    EXPECT_EQ(all.SeenCount(), all.TableCount());
    EXPECT_EQ(all.Report(), "The key test saw every key the program uses.\n");

    KeyTableMarks some;
    for (KeyCode key : KeyTableKeys()) {
        if (key != ExtendedKey(scan::F11) && key != KeyAltF(8) && key != KeyShiftF(1)) {
            some.Mark(key);
        }
    }
    some.Mark(ExtendedKey(0x86)); // a key outside the table counts for nothing
    EXPECT_EQ(some.SeenCount(), some.TableCount() - 3);
    EXPECT_EQ(some.Report(), "Keys the program uses that the key test never saw (the README's\n"
                             "section Terminals tells how to free them):\n"
                             "  F11, Shift-F1, Alt-F8.\n");

    KeyTableMarks none;
    none.Mark(KeyEsc);
    const std::string report = none.Report();
    EXPECT_LT(report.size(), 1024U) << "the exit message keeps 1024 bytes";
    std::istringstream lines(report);
    std::string line, items;
    for (int n = 0; std::getline(lines, line); ++n) {
        EXPECT_LE(line.size(), 78U) << line;
        if (n >= 2) {
            EXPECT_EQ(line.rfind("  ", 0), 0U) << "items are indented: " << line;
            items += (items.empty() ? "" : " ") + line.substr(2);
        }
    }
    std::string expected;
    for (KeyCode key : KeyTableKeys()) {
        if (key != KeyEsc) {
            expected +=
                (expected.empty() ? "" : ", ") + std::string(platform::PcKeyName(key).View());
        }
    }
    EXPECT_EQ(items, expected + ".");
}
