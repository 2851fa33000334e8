// A contest opened again: its parameters and log, the page it opens on, the band of its
// category, the database option and a parameter file that holds no number.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>
#include <cerrno>

#include "platform/process/exit_codes.h"
#include "platform/process/exit_path.h"
#include "platform/process/runtime_error.h"
#include "platform/terminal/text_page.h"
#include "core/contact_frequencies.h"
#include "platform/sound/speaker.h"
#include "core/contest_params.h"
#include "core/contest_setup.h"
#include "core/installed_files.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/param_file.h"
#include "core/program_state.h"
#include "core/start_refusal.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "logging_fixture.h"
#include "startup_support.h"

TEST_F(LoggingTest, AReopenedContestReadsItsParametersAndLog) {
    // The two contacts differ in band and mode, so a new line that followed the first one instead
    // of the last would be noticed.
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
    // Two contacts make this line number 3. Its reports are 599 because the mode is C; lines in
    // mode S get 59.
    EXPECT_EQ(LogRow(3), "      3                     40  599 599            C    0");
    EXPECT_EQ(logTable.current, 3);
    EXPECT_EQ(logTable.cursorRow, 3);
}

TEST_F(LoggingTest, ALogOf3ContactsReopensOnRows1To4) {
    ExistingContest(NumberedLog(3));
    RunUntilIdle();
    // Screen rows 9 to 19 are the eleven rows of the log. Three contacts and the new line fill
    // four of them, and the other seven must be blank.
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
        // The page holds ten lines and the new line, number 26, takes the last. Row 1 therefore
        // shows contact 17 and row 9 contact 25.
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
    // There is no log here, so no last contact can set the band and the category decides: band 1
    // is 80 m, band 3 is 2 m. "UKF" and "DO KONTR.UKF" also end in "KF", so a match on that ending
    // alone would put them on 80 m.
    const Row rows[] = {
        {"HF", "KF POZOST", 1, "      1                     80  59  59             S"},
        {"2 m", "UKF", 3, "      1                     2   59  59             S"},
        {"an HF check log on 80 m", "DO KONTR.KF", 1,
         "      1                     80  59  59             S"},
        {"a 2 m check log on 2 m", "DO KONTR.UKF", 3,
         "      1                     2   59  59             S"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        pc.files.WriteFile("TEST.PAR", ParamFile(row.category));
        RunUntilIdle();
        EXPECT_EQ(programState.currentBand, row.band);
        EXPECT_EQ(LogRow(1), row.newLine);
        // The category also decides which TL_ file is there after the start: TL_VHF.DAT for band
        // 3, TL_HF.DAT for band 1.
        EXPECT_TRUE(pc.files.Exists(row.band == 3 ? "TL_VHF.DAT" : "TL_HF.DAT"));
    }
}

TEST_F(LoggingTest, TheDatabaseOptionIsOffOnlyForTheExactWordFalse) {
    struct Row {
        const char* text;
        bool databaseUse;
    };
    // The comparison is exact in letter case and length: "false" and "FALSEX" leave the database
    // on, and so does an empty text.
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
    // The runtime error's number is also the exit code. The message carries the number alone;
    // file, line and the text that was read stand in the detail.
    EXPECT_EQ(RunToEnd(), 106);
    EXPECT_EQ(pc.program.RuntimeErrorMessage(), "Runtime error 106");
    // The keying register is the seventh line of the parameter file.
    EXPECT_EQ(pc.program.RuntimeErrorDetail(), "TEST.PAR: line 7: not a number: \"COM\"");
}
