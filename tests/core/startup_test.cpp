#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/platform/exit_codes.h"
#include "console/platform/exit_path.h"
#include "console/platform/runtime_error.h"
#include "console/platform/text_page.h"
#include "core/contact_frequencies.h"
#include "console/platform/speaker.h"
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
                                         "CQ TEST    \r\n%2 \r\nTU  \r\n\r\n%1\r\nQRZ ? \r\n"
                                         "RST?\r\n?\r\nSRI QSO B4 \r\n%1#### %2 \r\n"
                                         "0\r\n"
                                         "FALSE\r\n";

} // namespace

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

// A damaged record is checked as it is read and put right; the original file is kept as
// TEST.BAK before anything rewrites the log, and the message line says how many were repaired.
TEST_F(LoggingTest, DamagedRecordsAreRepairedAndTheOriginalIsKept) {
    struct Row {
        const char* name;
        std::size_t offset; // in record 2
        std::string_view bytes;
        const char* band;
        const char* mode;
        const char* date;
        const char* time;
    };
    const Row rows[] = {
        {"a length byte beyond its field", 21, "\x30", "80 ", "S", "211226", "1200"},
        {"a band that is none of the three", 17, "\x03" "99 ", "80 ", "S", "211226", "1200"},
        {"an empty band", 17, std::string_view("\x00", 1), "80 ", "S", "211226", "1200"},
        {"a mode letter that is none of the three", 54, "\x01" "X", "80 ", "S", "211226", "1200"},
        {"a date with a letter", 5, "\x06" "21x226", "80 ", "S", "", "1200"},
        {"a short time", 12, "\x03" "120", "80 ", "S", "211226", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        std::string log = NumberedLog(4);
        log.replace(58 + row.offset, row.bytes.size(), row.bytes);
        ExistingContest(log);
        RunUntilIdle();
        ASSERT_EQ(logTable.newIndex, 5);
        const QsoRecord& repaired = logTable.Record(2);
        EXPECT_EQ(repaired.band, row.band);
        EXPECT_EQ(repaired.mode, row.mode);
        EXPECT_EQ(repaired.date, row.date);
        EXPECT_EQ(repaired.time, row.time);
        EXPECT_LE(repaired.call.length, 14);
        EXPECT_EQ(RowText(25, 3, 43), "  Naprawiono 1 QSO; oryginal w TEST.BAK  ");
        EXPECT_EQ(pc.files.ReadFile("TEST.BAK"), log);
        EXPECT_EQ(LogBytes(), log) << "the log itself is rewritten only at the end";
    }
}

TEST_F(LoggingTest, BytesBehindTheLastRecordAreKeptInTheBackupAndCutAtTheEnd) {
    const std::string log = NumberedLog(3) + std::string(20, '\x07');
    ExistingContest(log);
    LogContact("SP4NEW", "GD");
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(pc.files.ReadFile("TEST.BAK"), log);
    const std::string saved = LogBytes();
    ASSERT_EQ(saved.size(), 4U * 58);
    EXPECT_EQ(saved.substr(0, 3 * 58), NumberedLog(3));
    EXPECT_EQ(saved.substr(3 * 58 + 21, 7), "\x06SP4NEW");

    // The message of that start; a sound log at the next start makes no backup.
    Restart();
    pc.files.WriteFile("TEST.LOG", log);
    std::filesystem::remove(std::string(pc.files.Root()) + "/TEST.BAK");
    RunUntilIdle();
    EXPECT_EQ(RowText(25, 3, 57), "  Naprawiono 0 QSO, odcieto 20 B; oryginal w TEST.BAK  ");
    Restart();
    pc.files.WriteFile("TEST.LOG", NumberedLog(3));
    std::filesystem::remove(std::string(pc.files.Root()) + "/TEST.BAK");
    RunUntilIdle();
    EXPECT_FALSE(pc.files.Exists("TEST.BAK"));
    EXPECT_EQ(RowText(25, 3, 58).find("Naprawiono"), std::string::npos);
}

// A record whose length bytes and points are all zero (a pre-allocated file, blocks that a
// file system lost in a crash) holds no contact: it is damage, kept in the backup with the
// rest of the file as it was, and not loaded. The log is written anew without it, so that the
// next contact is stored behind the last real one.
TEST_F(LoggingTest, RecordsOfNoContactAreKeptInTheBackupAndNotLoaded) {
    const std::string zeros(58, '\0');
    std::string emptyFields(58, '\0'); // every length zero, old bytes behind them
    emptyFields.replace(1, 4, "  17");
    emptyFields.replace(22, 6, "SP9OLD");
    std::string pointsOnly(58, '\0'); // no text, but 3 points: a record, damaged
    pointsOnly[56] = 3;
    const std::string first = RecordImage(Contact(1, "SP1A01"));
    const std::string second = RecordImage(Contact(2, "SP1A02"));
    const std::string log = first + zeros + second + emptyFields + zeros;
    ExistingContest(log);
    // The frequency file counts contacts by their places in the log file: SP1A02 is third.
    pc.files.WriteFile("TEST.FRQ", "1 3512000 1200 80 SP1A01\r\n3 3534000 1200 80 SP1A02\r\n");
    LogContact("SP4NEW", "GD");
    RunUntilIdle();
    EXPECT_EQ(logTable.newIndex, 4);
    EXPECT_EQ(logTable.Record(2).call.View(), "SP1A02");
    EXPECT_EQ(LogRow(2, 1, 21), "      2 1200 SP1A02");
    EXPECT_EQ(pc.files.ReadFile("TEST.BAK"), log);
    // The file as the contact left it, before any end: the two contacts, then the new one.
    const std::string stored = LogBytes();
    ASSERT_EQ(stored.size(), 3U * 58);
    EXPECT_EQ(stored.substr(0, 2 * 58), first + second);
    EXPECT_EQ(stored.substr(2 * 58, 5), "\x04   3");
    EXPECT_EQ(stored.substr(2 * 58 + 21, 7), "\x06SP4NEW");
    EXPECT_EQ(ContactFrequencyHz(1), 3512000U);
    EXPECT_EQ(ContactFrequencyHz(2), 3534000U) << "the frequency follows its contact";
    EXPECT_EQ(ContactFrequencyHz(3), 0U);
    EXPECT_EQ(pc.files.ReadFile("TEST.FRQ"),
              "1 3512000 1200 80 SP1A01\r\n2 3534000 1200 80 SP1A02\r\n");

    // A file of nothing but such records is an empty log, the original kept; a record with
    // points is no empty one: it is loaded and repaired.
    struct Row {
        const char* name;
        std::string file;
        std::uint16_t contacts;
        const char* notice;
    };
    const Row rows[] = {
        {"three records of zeros", zeros + zeros + zeros, 0,
         "  Naprawiono 0 QSO, 3 pustych; oryginal w TEST.BAK  "},
        {"a record with points only", first + pointsOnly, 2,
         "  Naprawiono 1 QSO; oryginal w TEST.BAK  "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        ExistingContest(row.file);
        RunUntilIdle();
        EXPECT_EQ(logTable.newIndex, row.contacts + 1);
        EXPECT_EQ(RowText(25, 3, 2 + static_cast<int>(std::strlen(row.notice))), row.notice);
        EXPECT_EQ(pc.files.ReadFile("TEST.BAK"), row.file);
    }
}

// The repair writes the log anew and then the frequency file: a program ended between the
// two (here the second rename fails) leaves a log whose contacts moved up and a frequency
// file that still counts the old places. The next start gives no contact the frequency of
// another: the lines that no longer name the contact at their place are left out.
TEST_F(LoggingTest, AnEndBetweenTheRepairsRenamesShiftsNoFrequency) {
    const std::string zeros(58, '\0');
    const std::string first = RecordImage(Contact(1, "SP1A01"));
    const std::string second = RecordImage(Contact(2, "SP1A02", "GD", "40 "));
    const std::string third = RecordImage(Contact(3, "SP1A03"));
    ExistingContest(first + zeros + second + third);
    const std::string frequencies = "1 3512000 1200 80 SP1A01\r\n"
                                    "3 7034000 1200 40 SP1A02\r\n"
                                    "4 3545000 1200 80 SP1A03\r\n";
    pc.files.WriteFile("TEST.FRQ", frequencies);
    // The backup, then the log are written through renames: the third is the frequency file's.
    pc.files.FailNext(platform::FileOperation::Rename, EIO, 2);
    QueueStartupKeys();
    EXPECT_NE(RunToEnd(), 0);
    ASSERT_EQ(LogBytes(), first + second + third) << "the log was not written anew";
    ASSERT_EQ(pc.files.ReadFile("TEST.FRQ"), frequencies) << "the frequency file changed";

    Restart();
    RunUntilIdle();
    EXPECT_EQ(logTable.newIndex, 4);
    EXPECT_EQ(ContactFrequencyHz(1), 3'512'000U);
    EXPECT_EQ(ContactFrequencyHz(2), 0U) << "SP1A02 took the frequency of another place";
    EXPECT_EQ(ContactFrequencyHz(3), 0U) << "SP1A03 took SP1A02's frequency";
}

TEST_F(LoggingTest, ABackupIsMadeOnceAndLaterWritesLeaveIt) {
    std::string log = NumberedLog(5);
    log[58 * 3 + 17] = 0; // record 4 has no band
    ExistingContest(log);
    LogContact("SP6NEW", "GD");
    Press({Ext(scan::Up), Ext(scan::Up)});
    Type("\r\r\r\r"); // line 5 finished again: rewritten in place
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(pc.files.ReadFile("TEST.BAK"), log);
    EXPECT_EQ(LogBytes().size(), 6U * 58);
    EXPECT_EQ(LogBytes().substr(3 * 58 + 17, 4), "\x03" "80 ");
}

TEST_F(LoggingTest, AFileThatIsNoLogStopsTheStartAndIsNotTouched) {
    std::string random(232, '\0');
    std::uint32_t seed = 7;
    for (char& c : random) {
        seed = seed * 1103515245U + 12345U;
        c = static_cast<char>(seed >> 24);
    }
    std::string twoOfThree = NumberedLog(3);
    twoOfThree[18] = 'X';      // band "X0 "
    twoOfThree[58 + 55] = 'Q'; // mode "Q"
    struct Row {
        const char* name;
        std::string file;
        const char* firstLine;
    };
    const Row rows[] = {
        {"232 random bytes", random, "BLAD! Plik TEST.LOG nie jest logiem (4 z 4 QSO uszkodzone)."},
        {"a text of 116 letters", std::string(116, 'A'),
         "BLAD! Plik TEST.LOG nie jest logiem (2 z 2 QSO uszkodzone)."},
        {"two damaged records of three", twoOfThree,
         "BLAD! Plik TEST.LOG nie jest logiem (2 z 3 QSO uszkodzone)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        ExistingContest(row.file);
        EXPECT_EQ(RunToEnd(), platform::ExitLogDamaged);
        EXPECT_EQ(ScreenText(1, 2), std::string(row.firstLine) +
                                        "\nPlik nie zostal zmieniony. Wykonanie programu wstrzymane.");
        EXPECT_EQ(LogBytes(), row.file);
        EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), ParamFile());
        EXPECT_FALSE(pc.files.Exists("TEST.BAK"));
        platform::RunExitStage(platform::ExitStage::SaveFiles, platform::ExitReason::Signal);
        EXPECT_EQ(LogBytes(), row.file);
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
    // The keying register is the seventh line of the parameter file.
    EXPECT_EQ(pc.program.RuntimeErrorDetail(), "TEST.PAR: line 7: not a number: \"COM\"");
}

// Another program on the contest: its own open of the lock file, locked as the program
// locks it, with its process id in the file.
class OtherProgramOnTheContest {
public:
    OtherProgramOnTheContest(const std::string& path, const char* pidText) {
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        locked_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &whole) == 0 && ftruncate(fd_, 0) == 0 &&
                  write(fd_, pidText, std::strlen(pidText)) >= 0;
    }
    ~OtherProgramOnTheContest() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    OtherProgramOnTheContest(const OtherProgramOnTheContest&) = delete;
    OtherProgramOnTheContest& operator=(const OtherProgramOnTheContest&) = delete;
    bool Locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// A start on a contest that another program holds stops before it touches a file: the log,
// the parameter file and a temporary file left by a cut rewrite are as they were, and the
// reason names the contest and the other program's process id where the lock file has one.
TEST_F(LoggingTest, AContestOpenInAnotherProgramIsRefusedAndNothingIsTouched) {
    struct Row {
        const char* name;
        const char* pidText;
        const char* firstLine;
        const char* told;
    };
    const Row rows[] = {
        {"with the other's process id", "4321\n",
         "BLAD! Zawody TEST sa otwarte w innym programie (process 4321)",
         "talmir: the contest TEST is open in another talmir (process 4321); two programs on\n"
         "one contest would write over each other's contacts. Nothing was changed.\n"},
        {"without one", "",
         "BLAD! Zawody TEST sa otwarte w innym programie",
         "talmir: the contest TEST is open in another talmir; two programs on\n"
         "one contest would write over each other's contacts. Nothing was changed.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        const std::string log = NumberedLog(3);
        ExistingContest(log);
        pc.files.WriteFile(".TEST.LOG.AbC123", "half a rewrite");
        OtherProgramOnTheContest other(std::string(pc.files.Root()) + "/TEST.LCK", row.pidText);
        ASSERT_TRUE(other.Locked());
        const Names before = pc.files.Names();
        pc.keyboard.Press(KeyEnter);
        EXPECT_EQ(RunToEnd(), platform::ExitContestInUse);
        EXPECT_EQ(RowText(1).substr(0, std::strlen(row.firstLine)), row.firstLine);
        EXPECT_EQ(ScreenText(2, 2), "Wykonanie programu wstrzymane.");
        EXPECT_EQ(pc.program.ExitMessage(), row.told);
        EXPECT_EQ(pc.files.Names(), before);
        EXPECT_EQ(LogBytes(), log);
        EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), ParamFile());
        EXPECT_EQ(pc.files.ReadFile(".TEST.LOG.AbC123"), "half a rewrite");
        EXPECT_EQ(pc.files.ReadFile("TEST.LCK"), row.pidText) << "the other's file as it was";
        // A termination signal now writes nothing either.
        platform::RunExitStage(platform::ExitStage::SaveFiles, platform::ExitReason::Signal);
        EXPECT_EQ(LogBytes(), log);
        std::filesystem::remove(std::string(pc.files.Root()) + "/.TEST.LOG.AbC123");
    }
}

// A lock file left by a program that ended (its lock went with it) is no obstacle: the start
// takes the lock and writes its own process id into the file; a second program then finds
// the contest held.
TEST_F(LoggingTest, ALockFileWithoutAHolderIsTakenOver) {
    ExistingContest(NumberedLog(2));
    pc.files.WriteFile("test.lck", "99999\n"); // any letter case, as the other files
    RunUntilIdle();
    EXPECT_EQ(logTable.newIndex, 3);
    EXPECT_EQ(pc.files.ReadFile("test.lck"), std::to_string(getpid()) + "\n");
    OtherProgramOnTheContest other(std::string(pc.files.Root()) + "/test.lck", "");
    EXPECT_FALSE(other.Locked()) << "held for the whole run";
}

// The end of the program removes the lock file, after the files are saved; a stop of the
// start-up (here a log too big for memory) leaves the directory as it was.
TEST_F(LoggingTest, TheLockFileGoesWithTheProgramsEnd) {
    ExistingContest(NumberedLog(2));
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_FALSE(pc.files.Exists("TEST.LCK"));

    Restart();
    const Names before = pc.files.Names();
    pc.memory.SetLargestFreeBlock(100); // room for one record
    pc.keyboard.Press(KeyEnter);
    EXPECT_EQ(RunToEnd(), platform::ExitLogTooBig);
    EXPECT_EQ(pc.files.Names(), before);
}

TEST_F(LoggingTest, AFullLogFileStopsTheStartAndIsNotTouched) {
    pc.memory.SetLargestFreeBlock(300); // room for three records
    const std::string log = NumberedLog(4);
    ExistingContest(log);
    pc.keyboard.Press(KeyEnter);
    EXPECT_EQ(RunToEnd(), platform::ExitLogTooBig);
    EXPECT_EQ(ScreenText(1, 2), "BLAD! Plik TEST.LOG ma 4 QSO, a miesci sie tylko 3 QSO.\n"
                                "Plik nie zostal zmieniony. Wykonanie programu wstrzymane.");
    EXPECT_EQ(pc.program.ExitMessage(),
              "talmir: TEST.LOG holds 4 contacts, but memory takes only 3; the file is left\n"
              "unchanged.\n");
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
    EXPECT_EQ(logTable.current, 4);
    EXPECT_EQ(logTable.cursorRow, 4);
    EXPECT_EQ(RowText(25, 3, 37), "  LOG PELNY - brak miejsca na QSO  ");
    EXPECT_EQ(platform::test::AttributeAt(3, 25), 0x6F);
    EXPECT_EQ(LogRow(3, 1, 27), "      3 1200 SP1A03");
    EXPECT_EQ(LogRow(4), "      4                     80  59  59             S    0");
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
