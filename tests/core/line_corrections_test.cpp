// Changes of stored contacts: what reaches the log file, the journal of corrections, and
// where the cursor goes after a correction.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "core/log_table.h"
#include "logging_fixture.h"
#include "scoring/statistics.h"

using logging_test::Contact;
using logging_test::Ext;
using logging_test::Hex;
using logging_test::NumberedLog;
using logging_test::RecordImage;

namespace {

// Three contacts: SP1A01 and SP1A03 in Gdansk, SP2BBB in Krakow; the counties are
// multipliers, so a call or exchange change moves the score.
std::string ThreeContacts() {
    return RecordImage(Contact(1, "SP1A01", "GD")) + RecordImage(Contact(2, "SP2BBB", "KR")) +
           RecordImage(Contact(3, "SP1A03", "GD"));
}

QsoRecord StoredRecord(const std::string& log, unsigned index) {
    QsoRecord record{};
    if (log.size() >= index * sizeof record) {
        std::memcpy(&record, log.data() + (index - 1) * sizeof record, sizeof record);
    }
    return record;
}

} // namespace

// Typing over a text field of an older line and leaving it otherwise than with Enter changes
// no contact: the line shows the stored text again, the table holds it, the log file written
// at the end has it, and the score is the same before and after a restart.
TEST_F(LoggingTest, AnOlderLineTypedOverAndLeftWithoutEnterKeepsItsContact) {
    struct Row {
        const char* name;
        std::vector<KeyCode> keys; // from the new line's call field
        bool quits;                // the keys end with Alt-X T
        const char* reports;       // of line 2 afterwards: a mode change sets its defaults
    };
    const KeyCode up = Ext(scan::Up);
    const KeyCode down = Ext(scan::Down);
    const KeyCode backspace = KeyBackspace;
    const std::vector<KeyCode> overCall = {up, up, backspace, backspace, backspace,
                                           backspace, backspace, backspace, 'D', 'L', '5',
                                           'X', 'Y', 'Z'};
    auto with = [](std::vector<KeyCode> keys, std::initializer_list<KeyCode> more) {
        keys.insert(keys.end(), more);
        return keys;
    };
    const Row rows[] = {
        {"the call, then Down", with(overCall, {down}), false, "59 "},
        {"the call, then Up", with(overCall, {up}), false, "59 "},
        {"the call, then PgDn", with(overCall, {Ext(scan::PgDn)}), false, "59 "},
        {"the call, then the regular end", with(overCall, {Ext(scan::AltX), 'T'}), true, "59 "},
        {"the exchange, then Up", {up, up, ' ', backspace, backspace, 'P', 'O', up}, false,
         "59 "},
        {"the reports, then the end",
         {up, up, KeyEnter, '5', '1', KeyEnter, '5', '2', Ext(scan::AltX), 'T'}, true, "59 "},
        {"the call, then Alt-F2", with(overCall, {Ext(scan::AltF1 + 1)}), false, "599"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        ExistingContest(ThreeContacts());
        RunUntilIdle();
        const std::int32_t scoreBefore = PanelScore();
        Restart();
        for (const KeyCode key : row.keys) {
            Press(key);
        }
        if (row.quits) {
            EXPECT_EQ(RunToEnd(), 0);
        } else {
            RunUntilIdle();
            const QsoRecord& line = logTable.Record(2);
            EXPECT_EQ(line.call.View(), "SP2BBB");
            EXPECT_EQ(line.exchange.View(), "KR");
            EXPECT_EQ(LogRow(logTable.cursorRow - logTable.current + 2, 14, 48),
                      "SP2BBB         80  " + std::string(row.reports) + " " +
                          std::string(row.reports) + " KR");
            EXPECT_EQ(PanelScore(), scoreBefore);
            Restart();
            Quit();
            EXPECT_EQ(RunToEnd(), 0);
        }
        const QsoRecord stored = StoredRecord(LogBytes(), 2);
        EXPECT_EQ(stored.call.View(), "SP2BBB");
        EXPECT_EQ(stored.exchange.View(), "KR");
        EXPECT_EQ(stored.rstSent.View(), row.reports);
        Restart();
        RunUntilIdle();
        EXPECT_EQ(PanelScore(), scoreBefore) << "the score changed with the restart";
    }
}

// Band, mode, date and time changes of an older line are stored, and the log scored again,
// when they are made: the file holds the line as the table does at once, and a restart
// gives the score the screen showed.
TEST_F(LoggingTest, BandModeAndTimeChangesOfAnOlderLineAreStoredWhenMade) {
    struct Row {
        const char* name;
        std::vector<KeyCode> keys; // on line 2's call field
        const char* band;
        const char* mode;
        const char* time;
    };
    const Row rows[] = {
        {"Alt-F4", {Ext(scan::AltF1 + 3)}, "40 ", "S", "1200"},
        {"Alt-F2", {Ext(scan::AltF1 + 1)}, "80 ", "C", "1200"},
        {"Alt-F, a new time", {Ext(scan::AltF), '1', '3', '4', '5', KeyEnter, KeyEsc}, "80 ",
         "S", "1345"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        ExistingContest(ThreeContacts());
        Press({Ext(scan::Up), Ext(scan::Up)});
        for (const KeyCode key : row.keys) {
            Press(key);
        }
        RunUntilIdle();
        ASSERT_EQ(logTable.current, 2);
        const std::string log = LogBytes();
        ASSERT_EQ(log.size(), 3U * 58);
        EXPECT_EQ(Hex(log.substr(58, 58)), Hex(RecordImage(logTable.Record(2))));
        const QsoRecord stored = StoredRecord(log, 2);
        EXPECT_EQ(stored.band.View(), row.band);
        EXPECT_EQ(stored.mode.View(), row.mode);
        EXPECT_EQ(stored.time.View(), row.time);
        const std::int32_t score = PanelScore();
        Restart();
        RunUntilIdle();
        EXPECT_EQ(PanelScore(), score);
    }
}

// After a correction finished with Enter the cursor goes back to the new line, which holds
// what the operator had typed there, and the contact below the corrected one is untouched.
TEST_F(LoggingTest, AFinishedCorrectionReturnsToTheNewLineAsItWas) {
    const auto correctLine2 = [this] {
        ExistingContest(ThreeContacts());
        Type("SP9NEW");
        Press({Ext(scan::Up), Ext(scan::Up)});
        for (int i = 0; i < 6; ++i) {
            Press(KeyBackspace);
        }
        Type("SP2CCC\r\r\r\r");
    };
    correctLine2();
    RunUntilIdle();
    EXPECT_EQ(logTable.current, 4);
    EXPECT_EQ(logTable.newIndex, 4);
    EXPECT_EQ(logTable.cursorRow, 4);
    EXPECT_EQ(logTable.Record(4).call.View(), "SP9NEW");
    EXPECT_EQ(LogRow(4, 14, 27), "SP9NEW");
    EXPECT_EQ(LogRow(2, 14, 27), "SP2CCC");
    EXPECT_EQ(LogRow(3, 14, 27), "SP1A03");
    const std::string log = LogBytes();
    EXPECT_EQ(StoredRecord(log, 2).call.View(), "SP2CCC");
    EXPECT_EQ(Hex(log.substr(2 * 58)), Hex(RecordImage(Contact(3, "SP1A03", "GD"))));

    // The line is finished as the operator goes on: a new contact, behind the three.
    FreshStart();
    correctLine2();
    Type("\r\r\rGD\r");
    RunUntilIdle();
    ASSERT_EQ(LogBytes().size(), 4U * 58);
    EXPECT_EQ(Hex(LogBytes().substr(2 * 58, 58)), Hex(RecordImage(Contact(3, "SP1A03", "GD"))));
    EXPECT_EQ(StoredRecord(LogBytes(), 4).call.View(), "SP9NEW");
}

// A full window: the new line comes back on row 11 with the ten contacts above it.
TEST_F(LoggingTest, AFinishedCorrectionInALongLogShowsTheEndOfTheLog) {
    ExistingContest(NumberedLog(29));
    for (int i = 0; i < 2; ++i) {
        Press(Ext(scan::Up));
    }
    Type("\r\r\r\r");
    RunUntilIdle();
    EXPECT_EQ(logTable.current, 30);
    EXPECT_EQ(logTable.cursorRow, 11);
    EXPECT_EQ(LogRow(10, 4, 20), "  29 1200 SP1A29");
    EXPECT_EQ(LogRow(1, 4, 20), "  20 1200 SP1A20");
    EXPECT_EQ(LogRow(11, 14, 27), "");
}

// Every replacement of a stored contact first appends the record as it was, with the time
// of the change and its serial, to the journal beside the log; a change that changes nothing
// writes no line, and the lines already there stay.
TEST_F(LoggingTest, EveryReplacedContactGoesToTheJournalFirst) {
    ExistingContest(ThreeContacts());
    pc.files.WriteFile("TEST.KOR", "an earlier line\r\n");
    // A correction of line 2's call, then Alt-F4 on line 3, then Enter through line 1.
    Press({Ext(scan::Up), Ext(scan::Up)});
    for (int i = 0; i < 6; ++i) {
        Press(KeyBackspace);
    }
    Type("SP2CCC\r\r\r\r");
    Press({Ext(scan::Up), Ext(scan::AltF1 + 3)});
    Press({Ext(scan::Up), Ext(scan::Up)});
    Type("\r\r\r\r");
    RunUntilIdle();
    const std::string journal = pc.files.ReadFile("TEST.KOR");
    const std::regex expected(
        "an earlier line\r\n"
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d    2 211226 1200 80  SP2BBB         "
        "59  59  KR        S     1\r\n"
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d    3 211226 1200 80  SP1A03         "
        "59  59  GD        S     1\r\n");
    EXPECT_TRUE(std::regex_match(journal, expected)) << journal;
    EXPECT_EQ(StoredRecord(LogBytes(), 3).band.View(), "40 ");
}

// A journal that does not take the line (a directory in its place) is said on the message
// line; the correction is stored all the same and the contest goes on.
TEST_F(LoggingTest, AJournalThatFailsIsSaidAndTheCorrectionGoesOn) {
    ExistingContest(ThreeContacts());
    std::filesystem::create_directory(std::string(pc.files.Root()) + "/TEST.KOR");
    Press({Ext(scan::Up), Ext(scan::Up), Ext(scan::AltF1 + 3)});
    RunUntilIdle();
    EXPECT_EQ(platform::test::ScreenText(25, 25, 3, 34), "  Zapis TEST.KOR: Is a directory");
    EXPECT_EQ(StoredRecord(LogBytes(), 2).band.View(), "40 ");
    EXPECT_EQ(logTable.current, 2);
}
