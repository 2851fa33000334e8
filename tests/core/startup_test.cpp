#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/platform/exit_path.h"
#include "console/platform/text_page.h"
#include "console/platform/speaker.h"
#include "core/contest_params.h"
#include "core/contest_setup.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/param_file.h"
#include "core/program_state.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "logging_fixture.h"

using logging_test::Contact;
using logging_test::Ext;
using logging_test::NumberedLog;
using logging_test::RecordImage;
using platform::test::RowText;
using platform::test::ScreenText;

namespace {

using Names = std::vector<std::string>;

// The parameter file of a new contest set up with the fixture's keys: empty station data,
// the first category, the keying register of start-up, the locator, the default messages
// of an empty call, no working time, no database.
constexpr const char* NewContestParams = "\r\n\r\n\r\n\r\n\r\n"
                                         "KF NADMOR\r\n"
                                         "744\r\n"
                                         "JO90AB\r\n"
                                         "CQ TEST    \r\n\r\nTU  \r\n\r\n\r\nQRZ ? \r\n"
                                         "RST?\r\n?\r\nSRI QSO B4 \r\n\r\n"
                                         "0\r\n"
                                         "FALSE\r\n";

} // namespace

TEST_F(LoggingTest, WithoutTheCountyFileTheProgramStopsAtOnce) {
    std::filesystem::remove(std::string(pc.files.Root()) + "/POWIATY.DAT");
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(ScreenText(1, 2), "BLAD! Brak pliku POWIATY.DAT\nWykonanie programu wstrzymane.");
    EXPECT_EQ(RowText(1, 1, 29), "BLAD! Brak pliku POWIATY.DAT ");
    EXPECT_EQ(pc.program.ExitMessage(), "BLAD! Brak pliku POWIATY.DAT \nWykonanie programu wstrzymane.");
    EXPECT_TRUE(pc.files.Names().empty());
}

TEST_F(LoggingTest, AMachineWithoutSoundSaysSoOnceOnTheMessageLine) {
    platform::SetSpeakerNotice("No sound device: side-tone off");
    RunUntilIdle();
    platform::SetSpeakerNotice("");
    EXPECT_EQ(RowText(25, 3, 32), "No sound device: side-tone off");
    EXPECT_EQ(platform::test::AttributeAt(3, 25), 0x6F); // white on brown
}

TEST_F(LoggingTest, ANewContestGetsItsParameterFileAndNoLogYet) {
    RunUntilIdle();
    EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), NewContestParams);
    EXPECT_EQ(pc.files.Names(), (Names{"POWIATY.DAT", "TEST.PAR", "TL_HF.DAT"}));
    EXPECT_EQ(pc.files.ReadFile("TL_HF.DAT"), "");
    EXPECT_EQ(contestParams.category, "KF NADMOR");
    EXPECT_EQ(logTable.capacity, 2000);
    EXPECT_EQ(logTable.current, 1);
    EXPECT_EQ(logTable.newIndex, 1);
}

TEST_F(LoggingTest, TheMainScreenFramesTheLogWindow) {
    RunUntilIdle();
    // The log frame with its header, and the new line 1 waiting for its call.
    EXPECT_EQ(RowText(8, 7, 57), "#\u2550\u2550UTC\u2550\u2550\u2550\u2550ZNAK\u2550\u2550\u2550"
                                 "\u2550\u2550\u2550\u2550PASMO\u2550RS\u2550\u2550RR\u2550\u2550"
                                 "Nr+Loc/Pow\u2550EM\u2550\u2550P");
    EXPECT_EQ(RowText(8, 1, 6), "\u2554\u2550\u2550\u2550\u2550\u2550");
    EXPECT_EQ(RowText(8, 58, 61), "\u2550\u2550\u2550\u2557");
    EXPECT_EQ(RowText(20, 1, 1), "\u255A");
    EXPECT_EQ(RowText(20, 61, 61), "\u255D");
    EXPECT_EQ(RowText(14, 1, 1), "\u2551");
    EXPECT_EQ(platform::test::AttributeAt(1, 8), 0x07);
    EXPECT_EQ(platform::test::AttributeAt(7, 8), 0x0B);
    EXPECT_EQ(platform::test::AttributeAt(8, 8), 0x07);
    EXPECT_EQ(LogRow(1), "      1                     80  59  59             S");
    EXPECT_EQ(platform::test::AttributeAt(2, 9) & 0x70, 0x20);
    EXPECT_EQ(platform::test::AttributeAt(60, 19) & 0x70, 0x20);
    EXPECT_EQ(platform::test::AttributeAt(8, 9), 0x2F); // the serial, white on green
    // The cursor waits at the call column of row 1, as a thin line (overwrite).
    EXPECT_EQ(platform::CursorColumn() + 1, 15);
    EXPECT_EQ(platform::CursorRow() + 1, 9);
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{30, 31}));
}

TEST_F(LoggingTest, TheContestNameOnTheCommandLineNamesTheFiles) {
    struct Row {
        const char* name;
        const char* argument;
        const char* paramFile;
        const char* contestName;
    };
    const Row rows[] = {
        {"lower case is raised", "test", "TEST.PAR", "TEST"},
        {"a longer name is cut to eight", "LONGERNAME", "LONGERNA.PAR", "LONGERNA"},
        {"a dash is allowed", "a-1", "A-1.PAR", "A-1"},
        {"a refused character past the eighth is cut away", "ABCDEFGH/..", "ABCDEFGH.PAR",
         "ABCDEFGH"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        pc.program.SetArguments({row.argument});
        RunUntilIdle();
        EXPECT_EQ(programState.contestName, row.contestName);
        EXPECT_TRUE(pc.files.Exists(row.paramFile));
    }
}

TEST_F(LoggingTest, AContestNameThatIsNoFileNameIsRefusedAndNothingIsCreated) {
    const char* refused[] = {"../X", "A/B", "..", "TEST.1", "MY LOG", "", "C:", "A*"};
    for (const char* argument : refused) {
        SCOPED_TRACE(argument);
        Restart();
        pc.program.SetArguments({argument});
        EXPECT_EQ(RunToEnd(), 2);
        EXPECT_EQ(RowText(1).substr(0, 34), "BLAD! Niedozwolona nazwa zawodow: ");
        EXPECT_EQ(ScreenText(2, 2), "Wykonanie programu wstrzymane.");
        // The restored terminal shows the reason again.
        EXPECT_EQ(pc.program.ExitMessage().substr(0, 34), "BLAD! Niedozwolona nazwa zawodow: ");
        // A termination signal now would not write anything either.
        platform::RunExitStage(platform::ExitStage::SaveFiles, platform::ExitReason::Signal);
        EXPECT_EQ(pc.files.Names(), (Names{"POWIATY.DAT"}));
    }
}

TEST_F(LoggingTest, WithoutAnArgumentTheNameIsAskedForUntilItIsValid) {
    pc.program.SetArguments({});
    pc.keyboard.Type("a.b\r");                // refused, asked again without a message
    TypeContestName("my log xyz\r", true); // the first eight characters, blanks removed
    RunUntilIdle();
    EXPECT_EQ(programState.contestName, "mylogx");
    EXPECT_TRUE(pc.files.Exists("MYLOGX.PAR"));
}

TEST_F(LoggingTest, ThePromptStandsOnRow23) {
    pc.program.SetArguments({});
    RunUntilIdle();
    EXPECT_EQ(RowText(23, 5, 47), "Podaj nazwe pliku zawodow (max. 8 liter) : ");
    EXPECT_EQ(platform::CursorColumn() + 1, 48);
    EXPECT_EQ(platform::CursorRow() + 1, 23);
}

TEST_F(LoggingTest, AReopenedContestReadsItsParametersAndLog) {
    ExistingContest(RecordImage(Contact(1, "SP1ABC")) +
                    RecordImage(Contact(2, "SP2XYZ", "KR", "40 ", "C")));
    RunUntilIdle();
    EXPECT_EQ(contestParams.stationCall, "SP9TAL");
    EXPECT_EQ(contestParams.locator, "JO90AB");
    EXPECT_EQ(CwBuffers[1], "MSG1");
    EXPECT_EQ(CwBuffers[10], "MSG10");
    EXPECT_EQ(workTicks, 1234);
    EXPECT_FALSE(programState.databaseUse);
    // The last contact sets band and mode: the new line is a 40 m CW line.
    EXPECT_EQ(programState.currentBand, 2);
    EXPECT_EQ(programState.currentMode, 2);
    EXPECT_EQ(LogRow(3), "      3                     40  599 599            C    0");
    EXPECT_EQ(logTable.current, 3);
    EXPECT_EQ(logTable.cursorRow, 3);
}

TEST_F(LoggingTest, ALogOf3ContactsReopensOnRows1To4) {
    ExistingContest(NumberedLog(3));
    RunUntilIdle();
    EXPECT_EQ(ScreenText(9, 19, 2, 60),
              "      1 1200 SP1A01         80  59  59  GD         S    1\n"
              "      2 1200 SP1A02         80  59  59  GD         S    1\n"
              "      3 1200 SP1A03         80  59  59  GD         S    1\n"
              "      4                     80  59  59             S    0\n"
              "\n\n\n\n\n\n");
    EXPECT_EQ(logTable.current, 4);
    EXPECT_EQ(logTable.newIndex, 4);
    EXPECT_EQ(logTable.cursorRow, 4);
}

TEST_F(LoggingTest, ALogOf25ContactsReopensWithTheLastTenLines) {
    ExistingContest(NumberedLog(25));
    RunUntilIdle();
    for (int row = 1; row <= 9; ++row) {
        SCOPED_TRACE(row);
        const int line = 16 + row;
        EXPECT_EQ(LogRow(row), "     " + std::to_string(line) + " 1200 SP1A" +
                                   std::to_string(line) + "         80  59  59  GD         S    1");
    }
    EXPECT_EQ(LogRow(10), "     26                     80  59  59             S    0");
    EXPECT_EQ(LogRow(11), "");
    EXPECT_EQ(logTable.current, 26);
    EXPECT_EQ(logTable.cursorRow, 10);
}

TEST_F(LoggingTest, AnHfCategoryStartsOn80mAndA2mCategoryOn2m) {
    struct Row {
        const char* name;
        const char* category;
        std::uint8_t band;
        const char* newLine;
    };
    const Row rows[] = {
        {"HF", "KF POZOST", 1, "      1                     80  59  59             S"},
        {"2 m", "UKF", 3, "      1                     2   59  59             S"},
        {"check log keeps band 1", "DO KONTR.UKF", 1,
         "      1                     80  59  59             S"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        pc.files.WriteFile("TEST.PAR", ParamFile(row.category));
        RunUntilIdle();
        EXPECT_EQ(programState.currentBand, row.band);
        EXPECT_EQ(LogRow(1), row.newLine);
        EXPECT_TRUE(pc.files.Exists(row.band == 3 ? "TL_VHF.DAT" : "TL_HF.DAT"));
    }
}

TEST_F(LoggingTest, TheDatabaseOptionIsOffOnlyForTheExactWordFalse) {
    struct Row {
        const char* text;
        bool databaseUse;
    };
    const Row rows[] = {{"FALSE", false}, {"TRUE", true}, {"false", true}, {"FALSEX", true},
                        {"", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Restart();
        pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR", row.text));
        RunUntilIdle();
        EXPECT_EQ(programState.databaseUse, row.databaseUse);
    }
}

TEST_F(LoggingTest, AParameterFileWithoutANumberIsRuntimeError106) {
    std::string text = ParamFile();
    text.replace(text.find("744"), 3, "COM");
    pc.files.WriteFile("TEST.PAR", text);
    EXPECT_EQ(RunToEnd(), 106);
    EXPECT_EQ(pc.program.RuntimeErrorMessage(), "Runtime error 106");
}

TEST_F(LoggingTest, AFullLogFileStopsTheStartAndIsNotTouched) {
    pc.memory.SetLargestFreeBlock(300); // room for three records
    const std::string log = NumberedLog(4);
    ExistingContest(log);
    pc.keyboard.Press(KeyEnter);
    EXPECT_EQ(RunToEnd(), 2);
    EXPECT_EQ(ScreenText(1, 2), "BLAD! Plik TEST.LOG ma 4 QSO, a miesci sie tylko 3 QSO.\n"
                                "Plik nie zostal zmieniony. Wykonanie programu wstrzymane.");
    EXPECT_EQ(LogBytes(), log);
    EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), ParamFile());
    platform::RunExitStage(platform::ExitStage::SaveFiles, platform::ExitReason::Signal);
    EXPECT_EQ(LogBytes(), log);
}

TEST_F(LoggingTest, ALogThatFillsTheTableOpensOnItsLastLineAndSaysItIsFull) {
    pc.memory.SetLargestFreeBlock(300);
    ExistingContest(NumberedLog(3));
    RunUntilIdle();
    EXPECT_EQ(logTable.newIndex, 4);
    EXPECT_EQ(logTable.current, 3);
    EXPECT_EQ(logTable.cursorRow, 3);
    EXPECT_EQ(RowText(25, 3, 37), "  LOG PELNY - brak miejsca na QSO  ");
    EXPECT_EQ(platform::test::AttributeAt(3, 25), 0x6F);
    EXPECT_EQ(LogRow(3, 1, 27), "      3 1200 SP1A03");
    EXPECT_EQ(LogRow(4), "");
}

TEST_F(LoggingTest, OversizedLengthBytesAreCutOnScreenAndTheFileKeepsThem) {
    QsoRecord record = Contact(1, "SP1ABCDEFGHIJK");
    std::string image = RecordImage(record);
    image[21] = 20; // call length byte beyond its 14 characters
    image[44] = 12; // exchange length byte beyond its 9 characters
    ExistingContest(image);
    RunUntilIdle();
    EXPECT_EQ(logTable.Record(1).call.length, 14);
    EXPECT_EQ(logTable.Record(1).exchange.length, 9);
    EXPECT_EQ(LogRow(1, 14, 27), "SP1ABCDEFGHIJK");
    EXPECT_EQ(LogBytes(), image);
}

TEST_F(LoggingTest, ATerminationSignalWritesTheParameterFileAndTheWholeLog) {
    ExistingContest(NumberedLog(2));
    LogContact("SP3QQQ", "KR");
    // Alt-F2 on saved line 1 changes it in memory only; the signal's rewrite saves it.
    Press({Ext(scan::Up), Ext(scan::Up), Ext(scan::Up), Ext(scan::AltF1 + 1)});
    RunUntilIdle();
    ASSERT_EQ(logTable.current, 1);
    EXPECT_EQ(LogBytes().substr(54, 2), "\x01S");
    pc.files.WriteFile("TEST.PAR", "stale");
    try {
        platform::ExitProgram(0, platform::ExitReason::Signal);
    } catch (const platform::test::ProgramExit& exit) {
        EXPECT_EQ(exit.exitCode, 0);
    }
    const std::string log = LogBytes();
    ASSERT_EQ(log.size(), 3U * 58);
    EXPECT_EQ(log.substr(54, 2), "\x01" "C");
    EXPECT_EQ(log.substr(36, 8), "\x03" "599" "\x03" "599");
    EXPECT_EQ(log.substr(2 * 58), RecordImage(logTable.Record(3)));
    EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), ParamFile());
}
