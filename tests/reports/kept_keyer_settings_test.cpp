#include <string>

#include <gtest/gtest.h>

#include "platform/process/exit_path.h"
#include "core/logging_fixture.h"
#include "keyer/keyer_settings.h"
#include "keyer/morse_engine.h"
#include "reports/keyer_config_file.h"

using logging_test::Ext;
using platform::test::RowText;
using platform::test::ScreenText;

namespace {

class KeptKeyerSettingsTest : public LoggingTest {
protected:
    // The status panel's speed, screen columns 34 to 52 of row 6.
    static std::string PanelSpeed() { return RowText(6, 34, 52); }
};

// What the operator left at the end (the quit) is what the next start of the same contest
// begins with. The speed keys drop the keys typed behind them, so the speed is set last and
// the end is a termination signal, which saves the files as the quit does.
TEST_F(KeptKeyerSettingsTest, TheSettingsLeftAtTheEndAreThoseOfTheNextStart) {
    ExistingContest("");
    Type("QRQ4\rDZW700\rSKR\rCQCQ12\r");
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    ASSERT_TRUE(pc.files.Exists("TEST.KEY"));

    Restart();
    Press(Ext(scan::CtrlPgUp)); // 32 -> 42 WPM
    RunUntilIdle();
    EXPECT_EQ(keyerSettings.qrqStep, 4);
    EXPECT_EQ(keyerSettings.toneHz, 700);
    EXPECT_FALSE(keyerSettings.cutNumbers);
    EXPECT_TRUE(keyerSettings.cqAuto);
    EXPECT_TRUE(cqSuspended) << "a kept automatic CQ waits for F1, as one loaded with Ctrl-L";
    EXPECT_EQ(keyerSettings.speedWpm, 42);
    try {
        platform::ExitProgram(0, platform::ExitReason::Signal);
    } catch (const platform::test::ProgramExit&) {
    }

    Restart();
    RunUntilIdle();
    EXPECT_EQ(keyerSettings.speedWpm, 42);
    EXPECT_EQ(keyerTiming.speedWpm, 42) << "the timing follows the speed";
    EXPECT_EQ(keyerSettings.toneHz, 700);
    EXPECT_EQ(PanelSpeed(), "SZYBK.CW  :  42 WPM");
}

// Another contest, and one whose kept file does not read, begin with the keyer's defaults;
// the damaged file is named on the message line and left as it is.
TEST_F(KeptKeyerSettingsTest, WithoutAReadableFileTheStartIsAt32) {
    struct Row {
        const char* name;
        const char* file; // nullptr: none
        const char* message;
    } rows[] = {
        {"no file", nullptr, ""},
        {"two lines only", "40\r\n5\r\n", "  BLAD TEST.KEY: brak linii 3; nie wczytano"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        ExistingContest("");
        pc.files.WriteFile("OTHER.KEY", "45\r\n0\r\nTRUE\r\n500\r\nFALSE\r\n1.0\r\n900\r\n"
                                        "FALSE\r\n0\r\n");
        if (row.file != nullptr) {
            pc.files.WriteFile("TEST.KEY", row.file);
        }
        RunUntilIdle();
        EXPECT_EQ(keyerSettings.speedWpm, 32);
        std::string message = ScreenText(25, 25, 3, 60);
        EXPECT_EQ(message, row.message);
        if (row.file != nullptr) {
            EXPECT_EQ(pc.files.ReadFile("TEST.KEY"), row.file);
        }
    }
}

} // namespace
