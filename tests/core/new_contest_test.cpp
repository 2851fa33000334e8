#include <gtest/gtest.h>

#include <string>

#include "core/contest_params.h"
#include "core/program_state.h"
#include "keyer/keyer_settings.h"
#include "logging_fixture.h"

using platform::test::RowText;

namespace {

class NewContestTest : public LoggingTest {
protected:
    // Runs the start-up on the keys scripted so far, without those of the fixture; true
    // when it waits for another key.
    bool RunStartupOnScript() {
        try {
            RunProgram();
        } catch (const platform::test::KeyScriptExhausted&) {
            return true;
        } catch (const platform::test::ProgramExit&) {
        }
        return false;
    }

    std::string ParamLine(int line) const {
        const std::string text = pc.files.ReadFile("TEST.PAR");
        std::size_t start = 0;
        for (int i = 1; i < line; ++i) {
            start = text.find("\r\n", start) + 2;
        }
        return text.substr(start, text.find("\r\n", start) - start);
    }
};

} // namespace

TEST_F(NewContestTest, ANewContestIsSetUpOnTheFormAndItsStationShownInThePanel) {
    pc.MapPorts(1, 1);
    TypeSetupForm("SP9TAL\rKZ\rJAN\rHOME\rFIELD\r4\rjo90ab\r\r\r");
    RunUntilIdle();
    EXPECT_EQ(ParamLine(1), "SP9TAL");
    EXPECT_EQ(ParamLine(6), "UKF");
    EXPECT_EQ(ParamLine(7), "890");
    EXPECT_EQ(ParamLine(8), "JO90AB");
    // The panel shows the contest, the station and the parallel port chosen on the form.
    EXPECT_EQ(RowText(4, 6, 23), "P L I K   :   TEST");
    EXPECT_EQ(RowText(5, 6, 26), "Z N A K   :   SP9TAL ");
    EXPECT_EQ(RowText(7, 6, 28), "PORT/RTS  :   LPT1/0 V ");
    // A 2 m contest: the new line is a 2 m SSB line.
    EXPECT_EQ(programState.currentBand, 3);
    EXPECT_EQ(LogRow(1), "      1                     2   59  59             S");
}

TEST_F(NewContestTest, TheHelpPagesComeBeforeTheTimeDialogAndEscLeavesThem) {
    ExistingContest("");
    ASSERT_TRUE(RunStartupOnScript());
    EXPECT_EQ(RowText(1, 35, 45), " P O M O C ");
    EXPECT_EQ(RowText(2, 8, 20), "K O M E N D Y");

    Restart();
    pc.keyboard.Press(KeyEsc);
    ASSERT_TRUE(RunStartupOnScript());
    EXPECT_NE(RowText(21).find(" CZAS OK? "), std::string::npos);
    EXPECT_EQ(RowText(5, 6, 26), "Z N A K   :   SP9TAL ");
}

TEST_F(NewContestTest, EscOnTheFormEndsTheStartWithCode0AndNoFiles) {
    TypeSetupForm("SP9\x1b");
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_FALSE(pc.files.Exists("TEST.PAR"));
    EXPECT_FALSE(pc.files.Exists("TEST.LOG"));
}

TEST_F(NewContestTest, ARestartReadsTheParameterFileWithoutTheForm) {
    TypeSetupForm("SP9TAL\rKZ\rJAN\rHOME\rFIELD\r2\rKO00AA\r\r");
    LogContact("SP1ABC", "GD");
    Quit();
    ASSERT_EQ(RunToEnd(), 0);
    ASSERT_EQ(ParamLine(6), "KF POZOST");

    Restart();
    RunUntilIdle(); // only the help pages and the time dialog
    EXPECT_EQ(contestParams.stationCall, "SP9TAL");
    EXPECT_EQ(contestParams.category, "KF POZOST");
    EXPECT_EQ(contestParams.locator, "KO00AA");
    EXPECT_EQ(RowText(5, 6, 26), "Z N A K   :   SP9TAL ");
    EXPECT_EQ(LogRow(1).substr(0, 19), "      1 1200 SP1ABC");
    EXPECT_EQ(logTable.newIndex, 2);
}
