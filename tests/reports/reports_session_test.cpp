// The reports and configuration files in a running program: the keys and the start-up that
// reach them.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/test/screen_reader.h"
#include "core/contest_params.h"
#include "core/logging_fixture.h"
#include "keyer/keyer_settings.h"

using logging_test::Ext;
using platform::test::RowText;

TEST_F(LoggingTest, CtrlSSavesTheKeyerAndCtrlLBringsItBackAfterASpeedChange) {
    ExistingContest("");
    // The speed keys and the load discard the keys waiting behind them, as an auto-repeated
    // key would be; so the keys come in groups, each one typed when the program waits again.
    Press(KeyCtrlS);
    Type("RUN\r");
    Press(Ext(scan::CtrlRight));
    std::deque<std::vector<KeyCode>> later = {
        {Ext(scan::CtrlRight)},
        {KeyCtrlL, 'A', KeyEnter}
    };
    std::uint8_t speedBeforeLoad = 0;
    pc.keyboard.SetBeforeKeyHook([this, &later, &speedBeforeLoad] {
        if (pc.keyboard.Remaining() == 0 && !later.empty()) {
            speedBeforeLoad = keyerSettings.speedWpm;
            for (KeyCode key : later.front()) {
                pc.keyboard.Press(key);
            }
            later.pop_front();
        }
    });
    RunUntilIdle();
    pc.keyboard.SetBeforeKeyHook(nullptr);
    EXPECT_TRUE(later.empty());
    EXPECT_EQ(speedBeforeLoad, 36);
    EXPECT_EQ(pc.files.ReadFile("RUN.SET").substr(0, 4), "32\r\n");
    EXPECT_EQ(keyerSettings.speedWpm, 32);
    EXPECT_EQ(keyerTiming.dotTicks, 300 / 32);
    EXPECT_EQ(RowText(6, 34, 52), "SZYBK.CW  :  32 WPM");
    EXPECT_EQ(RowText(7, 34, 51), "KONFIGUR. :  RUN  ");
}

TEST_F(LoggingTest, AStartWithoutAContestNameListsTheContestsAboveThePrompt) {
    pc.program.SetArguments({});
    for (const char* name : {"ZIMA.PAR", "LATO.PAR", "WIOSNA.PAR", "JESIEN.PAR", "SPRINT.PAR",
                             "NOC.PAR", "TEST.PAR"}) {
        pc.files.WriteFile(name, ParamFile());
    }
    pc.files.SetFreeBytes(50'000'000);
    RunUntilIdle();
    EXPECT_EQ(RowText(10, 6, 72),
              "  JESIEN        LATO          NOC           SPRINT        TEST     ");
    EXPECT_EQ(RowText(11, 6, 30), "  WIOSNA        ZIMA     ");
    EXPECT_EQ(RowText(12, 6, 34), "    50000 kB wolnych na dysku");
    EXPECT_EQ(RowText(23, 5, 47), "Podaj nazwe pliku zawodow (max. 8 liter) : ");

    // A name typed there continues that contest; the list is gone.
    Restart();
    pc.program.SetArguments({});
    Type("lato\r");
    RunUntilIdle();
    EXPECT_EQ(contestParams.stationCall, "SP9TAL");
    EXPECT_EQ(RowText(10, 6, 72).find("JESIEN"), std::string::npos);
}
