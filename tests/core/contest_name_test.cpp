// The contest's name at the start: from the command line, or asked for on row 23 until it
// names a file.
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
    struct Row {
        const char* argument;
        const char* shown; // in the messages: control bytes and bytes above 127 as '?'
    };
    const Row rows[] = {
        {"../X", "../X"}, {"A/B", "A/B"}, {"..", ".."},           {"TEST.1", "TEST.1"},
        {"MY LOG", "MY LOG"}, {"", ""}, {"C:", "C:"},             {"A*", "A*"},
        {"A\nB", "A?B"},   {"\tX", "?X"}, {"A\x7F", "A?"},
        {"\xC5\x81ODZ", "??ODZ"}, // a UTF-8 letter, which would be cut in the middle
        {"ABCDEFG\xE9", "ABCDEFG?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        Restart();
        pc.program.SetArguments({row.argument});
        EXPECT_EQ(RunToEnd(), platform::ExitContestNameRefused);
        EXPECT_EQ(RowText(1).substr(0, 34 + std::strlen(row.shown) + 2),
                  "BLAD! Niedozwolona nazwa zawodow: \"" + std::string(row.shown) + "\"");
        EXPECT_EQ(ScreenText(2, 2), "Wykonanie programu wstrzymane.");
        // The restored terminal tells the reason again, in English.
        const std::string told = "talmir: the contest name \"" + std::string(row.shown) + "\" is";
        EXPECT_EQ(pc.program.ExitMessage().substr(0, told.size()), told);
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

// A letter outside ASCII typed at the prompt (code page 437 0x82, e acute) is asked again,
// as a separator is.
TEST_F(LoggingTest, ANameWithALetterOutsideAsciiIsAskedAgain) {
    pc.program.SetArguments({});
    pc.keyboard.Press({'C', 0x82, 'F', KeyEnter});
    TypeContestName("CAFE\r", true);
    RunUntilIdle();
    EXPECT_EQ(programState.contestName, "CAFE");
    EXPECT_TRUE(pc.files.Exists("CAFE.PAR"));
    for (const std::string& name : pc.files.Names()) {
        EXPECT_EQ(name.find('\x82'), std::string::npos) << "a file was made of the refused name";
    }
}

TEST_F(LoggingTest, ARefusedNameIsClearedBeforeTheNameIsAskedAgain) {
    pc.program.SetArguments({});
    Type("AB.CDEFG\r"); // refused: the dot
    RunUntilIdle();
    EXPECT_EQ(RowText(23, 1, 80),
              "    Podaj nazwe pliku zawodow (max. 8 liter) : " + std::string(33, ' '));
    EXPECT_EQ(platform::CursorColumn() + 1, 48);
}

TEST_F(LoggingTest, ThePromptStandsOnRow23) {
    pc.program.SetArguments({});
    RunUntilIdle();
    EXPECT_EQ(RowText(23, 5, 47), "Podaj nazwe pliku zawodow (max. 8 liter) : ");
    EXPECT_EQ(platform::CursorColumn() + 1, 48);
    EXPECT_EQ(platform::CursorRow() + 1, 23);
}
