// The start-up: the county file, stale temporary files, files that cannot be written, the
// stops and their exit codes, a new contest's files, the main screen, a termination signal.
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

TEST_F(LoggingTest, WithoutTheCountyFileTheProgramStopsAtOnce) {
    std::filesystem::remove(std::string(pc.files.Root()) + "/POWIATY.DAT");
    // A failure, not a regular end: a script that starts the program must see it.
    EXPECT_EQ(RunToEnd(), platform::ExitCountyFileMissing);
    EXPECT_EQ(ScreenText(1, 2), "BLAD! Brak pliku POWIATY.DAT\nWykonanie programu wstrzymane.");
    EXPECT_EQ(RowText(1, 1, 29), "BLAD! Brak pliku POWIATY.DAT ");
    // The restored terminal tells in English where the installed sample is.
    const std::string sample = std::string(InstalledDataDirectory()) + "/POWIATY.DAT";
    EXPECT_EQ(pc.program.ExitMessage(),
              "talmir: the county file POWIATY.DAT is not in the current directory.\n"
              "The installed sample is " + sample + "; copy it here and start again:\n"
              "  cp " + sample + " .\n");
    EXPECT_TRUE(pc.files.Names().empty());
}

TEST_F(LoggingTest, ACountyFileWithoutCountiesStopsTheStartLikeAMissingOne) {
    struct Row {
        const char* name;
        std::string_view file;
    };
    const Row rows[] = {
        {"empty", ""},
        {"garbage", "\x8F\x01zzz\r\n\xFF\xFE\r\n"},
        {"special stations only", "[ZNAKISPEC]\r\nSN0TEST       3\r\n"},
        {"a section header only", "# counties\r\n[MNOZNIKI]\r\n"},
        {"a blank first county", "[MNOZNIKI]\r\n\r\nGD Gdansk\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        pc.files.WriteFile("POWIATY.DAT", row.file);
        pc.files.WriteFile("TEST.PAR", ParamFile());
        EXPECT_EQ(RunToEnd(), platform::ExitCountyFileEmpty);
        EXPECT_EQ(ScreenText(1, 2), "BLAD! Plik POWIATY.DAT nie zawiera powiatow\n"
                                    "Wykonanie programu wstrzymane.");
        EXPECT_EQ(pc.program.ExitMessage(),
                  "talmir: the county file POWIATY.DAT gives no county: no line follows\n"
                  "[MNOZNIKI], or the first one is blank. Every multiplier would be 0.\n");
        EXPECT_EQ(pc.files.Names(), (Names{"POWIATY.DAT", "TEST.PAR"}));
        EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), ParamFile());
    }
}

TEST_F(LoggingTest, TheStartRemovesTheStaleTemporaryFilesOfEveryFileItRewrites) {
    ExistingContest(NumberedLog(2));
    // The names the program's own rewrites take: a dot, the file's name, ".talmir-" and six
    // letters or digits.
    const Names stale = {".TEST.LOG.talmir-a1B2c3", ".TEST.PAR.talmir-Zz9999",
                         ".test.log.talmir-qwerty", ".TEST.CBR.talmir-AAAAAA",
                         ".TEST.ADI.talmir-x0x0x0", ".TEST.HTML.talmir-h7ml00",
                         ".TEST.BAK.talmir-bak123", ".TEST.FRQ.talmir-frq001",
                         ".TL_HF.DAT.talmir-db0001",
                         ".TL_VHF.DAT.talmir-db0002", ".JAN.SET.talmir-set001",
                         ".contest.set.talmir-SET002"};
    // Hidden files of the user's own, and temporary files of other contests' files.
    const Names kept = {".TEST.LOG.backup",          ".TEST.LOG.a1B2c3",
                        ".TEST.HTML.backup",         ".OTHER.LOG.talmir-a1B2c3",
                        ".TEST.LOG.talmir-short",    ".TEST.LOG.talmir-a1B2c3.x",
                        ".TESTX.LOG.talmir-a1B2c3",  ".TEST.LOG.talmir-a1B2-3",
                        "TEST.LOG.talmir-a1B2c3",    ".TEST.TXT.talmir-a1B2c3",
                        ".talmir-a1B2c3"};
    for (const std::string& name : stale) {
        pc.files.WriteFile(name, "half a rewrite");
    }
    for (const std::string& name : kept) {
        pc.files.WriteFile(name, "someone else's");
    }
    RunUntilIdle();
    for (const std::string& name : stale) {
        EXPECT_FALSE(pc.files.Exists(name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(pc.files.Exists(name)) << name;
    }
    EXPECT_EQ(LogBytes(), NumberedLog(2));
}

TEST_F(LoggingTest, AContestFileThatCannotBeWrittenIsRefusedAtTheStart) {
    struct Row {
        const char* name;
        bool existing;           // a contest set up before
        platform::FileOperation operation; // the probe that fails, or Read for none
        int error;
        const char* firstLine;
    };
    const Row rows[] = {
        {"a directory in the log's place", true, platform::FileOperation::Read, 0,
         "BLAD! Nie mozna zapisac pliku TEST.LOG: Is a directory"},
        {"a parameter file that cannot be opened for writing", true,
         platform::FileOperation::Open, EACCES,
         "BLAD! Nie mozna zapisac pliku TEST.PAR: Permission denied"},
        {"a read-only folder, new contest", false, platform::FileOperation::Create, EROFS,
         "BLAD! Nie mozna zapisac pliku TEST.PAR: Read-only file system"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        if (row.existing) {
            pc.files.WriteFile("TEST.PAR", ParamFile());
        }
        if (row.error == 0) {
            std::filesystem::create_directory(std::string(pc.files.Root()) + "/TEST.LOG");
        } else {
            // The county file is opened first.
            pc.files.FailNext(row.operation, row.error,
                              row.operation == platform::FileOperation::Open ? 1 : 0);
        }
        EXPECT_EQ(RunToEnd(), platform::ExitContestFileUnwritable);
        EXPECT_EQ(ScreenText(1, 2), std::string(row.firstLine) +
                                        "\nPlik nie zostal zmieniony. Wykonanie programu wstrzymane.");
        // Nothing was set up or written.
        if (row.existing) {
            EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), ParamFile());
        } else {
            EXPECT_FALSE(pc.files.Exists("TEST.PAR"));
        }
        std::filesystem::remove_all(std::string(pc.files.Root()) + "/TEST.LOG");
    }
}


// Every stop of the start has its own non-zero code, which is neither the usage code nor one
// that a run-time error can give, so that a wrapper script can tell them apart.
TEST_F(LoggingTest, EachStartUpStopEndsWithACodeOfItsOwn) {
    enum class Cause {
        CountyFileMissing,
        NameRefused,
        LogTooBig,
        CountyFileEmpty,
        ContestFileUnwritable,
        LogDamaged
    };
    struct Stop {
        const char* name;
        Cause cause;
    };
    const Stop stops[] = {{"county file missing", Cause::CountyFileMissing},
                          {"contest name refused", Cause::NameRefused},
                          {"log too big", Cause::LogTooBig},
                          {"county file without counties", Cause::CountyFileEmpty},
                          {"a directory in the log's place", Cause::ContestFileUnwritable},
                          {"a log of letters", Cause::LogDamaged}};
    const std::set<int> runtimeErrors = {2, 3, 4, 5, 100, 101, 102, 103, 104, 105, 106, 203};
    std::set<int> codes;
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        FreshStart();
        pc.files.WriteFile("POWIATY.DAT", logging_test::CountyFile);
        pc.program.SetArguments({"TEST"});
        pc.memory.SetLargestFreeBlock(1 << 20);
        switch (stop.cause) {
        case Cause::CountyFileMissing:
            std::filesystem::remove(std::string(pc.files.Root()) + "/POWIATY.DAT");
            break;
        case Cause::NameRefused:
            pc.program.SetArguments({"A/B"});
            break;
        case Cause::LogTooBig:
            pc.memory.SetLargestFreeBlock(100); // room for one record
            ExistingContest(NumberedLog(2));
            break;
        case Cause::CountyFileEmpty:
            pc.files.WriteFile("POWIATY.DAT", "[ZNAKISPEC]\r\n");
            break;
        case Cause::ContestFileUnwritable:
            std::filesystem::create_directory(std::string(pc.files.Root()) + "/TEST.LOG");
            break;
        case Cause::LogDamaged:
            ExistingContest(std::string(3 * 58, 'A'));
            break;
        }
        const int code = RunToEnd();
        EXPECT_NE(code, platform::ExitRegular);
        EXPECT_NE(code, platform::ExitUsage);
        EXPECT_EQ(runtimeErrors.count(code), 0u);
        EXPECT_FALSE(pc.program.ExitMessage().empty());
        EXPECT_TRUE(pc.program.RuntimeErrorMessage().empty());
        codes.insert(code);
        std::filesystem::remove_all(std::string(pc.files.Root()) + "/TEST.LOG");
    }
    EXPECT_EQ(codes.size(), std::size(stops));
}

TEST_F(LoggingTest, AMachineWithoutSoundSaysSoOnceOnTheMessageLine) {
    platform::SetSpeakerNotice("Brak dzwieku: podklad CW wylaczony");
    RunUntilIdle();
    platform::SetSpeakerNotice("");
    EXPECT_EQ(RowText(25, 3, 36), "Brak dzwieku: podklad CW wylaczony");
    EXPECT_EQ(platform::test::AttributeAt(3, 25), 0x6F); // white on brown
}

TEST_F(LoggingTest, ANewContestGetsItsParameterFileAndNoLogYet) {
    RunUntilIdle();
    EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), NewContestParams);
    EXPECT_EQ(pc.files.Names(), (Names{"POWIATY.DAT", "TEST.LCK", "TEST.PAR", "TL_HF.DAT"}));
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

// The signal's rewrite writes the log as stored: a mode change of an older line was stored
// when it was made, a call typed over it without Enter is no contact.
TEST_F(LoggingTest, ATerminationSignalWritesTheParameterFileAndTheWholeLog) {
    ExistingContest(NumberedLog(2));
    LogContact("SP3QQQ", "KR");
    Press({Ext(scan::Up), Ext(scan::Up), Ext(scan::Up), Ext(scan::AltF1 + 1)});
    Type("DL5XYZ");
    RunUntilIdle();
    ASSERT_EQ(logTable.current, 1);
    EXPECT_EQ(LogBytes().substr(54, 2), "\x01" "C") << "the mode change was not stored";
    EXPECT_EQ(logTable.Record(1).call.View(), "DL5XYZ");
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
    EXPECT_EQ(log.substr(21, 7), "\x06" "SP1A01") << "the unfinished call reached the disk";
    EXPECT_EQ(log.substr(2 * 58), RecordImage(logTable.Record(3)));
    EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), ParamFile());
}
