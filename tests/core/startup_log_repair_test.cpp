// The log at the start: damaged records repaired with the original kept, bytes and records
// that are no contact, a file that is no log, a full log, oversized length bytes.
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
