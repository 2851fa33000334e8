/*
 * Runs the contact entry loop on scripted keys and compares the log table, the log window and the
 * bytes of TEST.LOG afterwards. Keys are queued first; then RunUntilIdle works through them and
 * returns, or RunToEnd runs the program to its exit and gives the exit code. A log on disk
 * survives Restart, while FreshStart begins without one, so tests choose between them by whether
 * earlier contacts should be found. The log is a row of 58-byte records, so contact n starts at (n
 * - 1) * 58.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/log_table.h"
#include "scoring/multipliers.h"
#include "keyer/keyer_settings.h"
#include "keyer/morse_engine.h"
#include "shared/key_code.h"
#include "core/program_state.h"
#include "logging_fixture.h"

using logging_test::Contact;
using logging_test::Ext;
using logging_test::Hex;
using logging_test::NumberedLog;
using logging_test::RecordImage;
using platform::test::RowText;

namespace {

// Contact 1 as typed is GoldenContactHex: SP1ABC on 80 m SSB with the default reports and
// county GD, stamped at the test clock's 12:00 on 21 December 2026.

} // namespace

TEST_F(LoggingTest, TheFirstFinishedLineMakesA58ByteFile) {
    LogContact("sp1abc", "gd");
    RunUntilIdle();
    EXPECT_EQ(Hex(LogBytes()), GoldenContactHex);
    EXPECT_EQ(LogRow(1), "      1 1200 SP1ABC         80  59  59  GD         S    1");
    EXPECT_EQ(LogRow(2), "      2                     80  59  59             S");
    EXPECT_EQ(logTable.current, 2);
    EXPECT_EQ(logTable.newIndex, 2);
    EXPECT_EQ(logTable.cursorRow, 2);
}

TEST_F(LoggingTest, EveryFinishedLineIsOnDiskBeforeTheNextOne) {
    // The program is stopped without a shutdown after each contact, as a crash would.
    const char* calls[] = {"SP1ABC", "SP2XYZ", "SP3QQQ"};
    // The length the file should have by now; it grows by one record per start, because nothing
    // removes the log in between.
    std::size_t size = 0;
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        // Begins a new run on the files the previous one left, without letting that one shut down.
        Restart();
        LogContact(call, "KR");
        RunUntilIdle();
        size += 58;
        const std::string log = LogBytes();
        ASSERT_EQ(log.size(), size);
        // Texts in a record are a length byte followed by the characters. The last record starts
        // at size - 58, the length of its call is at offset 21 and the letters begin at 22.
        EXPECT_EQ(log.substr(size - 58 + 22, 6), call);
    }
    // Each start found the earlier lines and went on after them.
    EXPECT_EQ(LogBytes().substr(2 * 58, 5), "\x04   3");
}

TEST_F(LoggingTest, QuittingWritesTheWholeLogAndEndsWithCode0) {
    struct Row {
        const char* name;
        KeyCode answer;
    };
    // T in either case and plain Enter all confirm the question.
    const Row rows[] = {{"T", 'T'}, {"t", 't'}, {"Enter", KeyEnter}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        // Restart keeps the files, so the log of the previous row is emptied; otherwise its
        // contacts would be counted again.
        pc.files.WriteFile("TEST.LOG", "");
        LogContact("SP1ABC", "GD");
        LogContact("SP2XYZ", "KR");
        Type("SP3");
        Press({Ext(scan::AltX), row.answer});
        EXPECT_EQ(RunToEnd(), 0);
        const std::string log = LogBytes();
        ASSERT_EQ(log.size(), 2U * 58); // the unfinished line is no contact
        EXPECT_EQ(log.substr(58 + 22, 6), "SP2XYZ");
        // The five station texts are empty, which makes five bare CR LF pairs, ten characters; the
        // category starts right after them, and its KF fills up the twelve.
        EXPECT_EQ(pc.files.ReadFile("TEST.PAR").substr(0, 12), "\r\n\r\n\r\n\r\n\r\nKF");
        EXPECT_EQ(logTable.capacity, 0); // the records are released
    }
}

TEST_F(LoggingTest, DecliningTheQuitReturnsToTheFieldWithTheCallColumnBlanked) {
    // Esc, a function key and a letter without a meaning here all decline just as N does.
    const KeyCode answers[] = {'N', 'n', 'x', KeyEsc, Ext(scan::F1)};
    for (KeyCode answer : answers) {
        SCOPED_TRACE(answer);
        FreshStart();
        // Enter takes the call and moves to the report sent, so the question is asked from there.
        Type("SP1ABC\r");
        Press({Ext(scan::AltX), answer});
        RunUntilIdle();
        // Still in the report-sent field; the record keeps its call.
        EXPECT_EQ(logTable.Current().call, "SP1ABC");
        // Only the screen cells are blank; the record was checked above and still has the call.
        EXPECT_EQ(LogRow(1, 14, 27), "");
        EXPECT_EQ(platform::CursorColumn() + 1, 34); // window column 33
        EXPECT_FALSE(pc.files.Exists("TEST.LOG"));

        // The line goes on from there.
        FreshStart();
        Type("SP1ABC\r");
        Press({Ext(scan::AltX), answer});
        // 57 replaces the report sent, the bare Enter keeps the report received, and GD finishes
        // the line. This works only if the cursor really returned to the report sent.
        Type("57\r\rGD\r");
        RunUntilIdle();
        EXPECT_EQ(LogBytes().substr(21, 7), "\x06SP1ABC");
        // A report is stored as three characters, so 57 is padded with a blank and its length byte
        // is 3. The literal is split because \x would otherwise take the digits 5 and 7 as part of
        // the hex number.
        EXPECT_EQ(LogBytes().substr(36, 4), "\x03" "57 ");
    }
}

TEST_F(LoggingTest, TheQuitDialogAsksBelowTheLog) {
    Type("SP1ABC");
    Press(Ext(scan::AltX));
    // The script ends while the question is open, so the dialog is still on the screen.
    RunUntilIdle();
    EXPECT_EQ(platform::test::ScreenText(22, 24, 18, 45),
              "\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550 ZAKONCZ \u2550\u2550\u2550"
              "\u2550\u2550\u2550\u2550\u2550\u2550\u2557\n"
              "\u2551   Jestes pewien ? (T/N)  \u2551\n"
              "\u255A\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550"
              "\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550"
              "\u2550\u255D");
    // The corner of the frame is at column 18, row 22, so 18 + 21 = 39 and 22 + 1 = 23. That cell
    // is the T in (T/N).
    EXPECT_EQ(platform::CursorColumn() + 1, 39); // (21, 1) inside the dialog
    EXPECT_EQ(platform::CursorRow() + 1, 23);

    // Declined, the dialog gives back what it covered.
    FreshStart();
    Type("SP1ABC");
    Press(Ext(scan::AltX));
    Type("N");
    RunUntilIdle();
    // Three blank rows joined by two line ends: no trace of the frame or the question is left.
    EXPECT_EQ(platform::test::ScreenText(22, 24, 18, 45), "\n\n");
}

TEST_F(LoggingTest, QuitIsOfferedFromEveryField) {
    struct Row {
        const char* name;
        const char* typed;
    };
    // The rows stop one step further along the same line each time, so that the quit key meets
    // every field, and the call field both empty and filled.
    const Row rows[] = {
        {"empty call field", ""},
        {"call field", "SP1ABC"},
        {"report sent", "SP1ABC\r"},
        {"report received", "SP1ABC\r\r"},
        {"exchange", "SP1ABC\r\r\rGD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        Type(row.typed);
        Quit();
        EXPECT_EQ(RunToEnd(), 0);
        // The typed text is given up on quitting, even in the last row, where only the closing
        // Enter is missing.
        EXPECT_EQ(LogBytes(), ""); // no line was finished
    }
}

TEST_F(LoggingTest, KoniecTypedAsACallAsksToQuit) {
    // The word works in lower case too, and the T that follows is taken as the answer to the
    // question, not as a new call.
    Type("koniec\rT");
    EXPECT_EQ(RunToEnd(), 0);
}

TEST_F(LoggingTest, ACommandRunsAndLeavesTheCallFieldEmpty) {
    Type("POMOC\r\x1b"); // the help pages, left with Esc
    RunUntilIdle();
    EXPECT_TRUE(logTable.Current().call.Empty());
    EXPECT_EQ(LogRow(1, 14, 27), "");
    EXPECT_EQ(logTable.newIndex, 1);
    EXPECT_EQ(platform::CursorColumn() + 1, 15);
}

// A command typed over the call of an older line runs, and the line keeps the call it holds:
// on screen, in memory and in the log file written at the end.
TEST_F(LoggingTest, ACommandTypedIntoAnOlderLineLeavesItsCallAsStored) {
    struct Row {
        const char* name;
        const char* command; // typed with Enter after the call was erased
        bool cutNumbersAfter;
        const char* newLineCall;
    };
    const Row rows[] = {
        {"SKR switches cut numbers off", "SKR\r", false, ""},
        {"PAM shows the free lines", "PAM\r", true, ""},
        {"FIXSP refills the call field", "FIXSP\r", true, "SP"},
        {"a county screen", "/GD\r\x1b", true, ""},
    };
    // The call of line 2 erased and the command typed in its place.
    const auto typeCommandIntoLine2 = [this](const char* command) {
        Press(Ext(scan::Up));
        // SP1A02 has six characters, so six Backspaces empty the field.
        for (int i = 0; i < 6; ++i) {
            Press(KeyBackspace);
        }
        Type(command);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        ExistingContest(NumberedLog(2));
        const std::string before = LogBytes();
        typeCommandIntoLine2(row.command);
        RunUntilIdle();
        EXPECT_EQ(keyerSettings.cutNumbers, row.cutNumbersAfter);
        EXPECT_EQ(logTable.current, 2);
        // The record must still hold its call although the field was erased and overwritten with
        // the command.
        EXPECT_EQ(logTable.Record(2).call, "SP1A02");
        EXPECT_EQ(LogRow(2, 14, 27), "SP1A02");
        EXPECT_EQ(logTable.Record(3).call, row.newLineCall);

        // The same keys once more, now followed by a quit. The log is written from memory at the
        // end, so a call damaged there would reach the file.
        FreshStart();
        ExistingContest(NumberedLog(2));
        typeCommandIntoLine2(row.command);
        Quit();
        EXPECT_EQ(RunToEnd(), 0);
        EXPECT_EQ(Hex(LogBytes()), Hex(before));
    }
}

// KONIEC ends the program from an older line: the log written at the end has its call.
TEST_F(LoggingTest, KoniecTypedIntoAnOlderLineWritesItsCallAsStored) {
    ExistingContest(NumberedLog(2));
    const std::string before = LogBytes();
    Press(Ext(scan::Up));
    for (int i = 0; i < 6; ++i) {
        Press(KeyBackspace);
    }
    Type("KONIEC\rT");
    EXPECT_EQ(RunToEnd(), 0);
    // Compared as hex so that a difference in a length byte or another unprintable byte can be
    // read in the failure message.
    EXPECT_EQ(Hex(LogBytes()), Hex(before));
}

TEST_F(LoggingTest, TheFieldsFollowTheEditorsResults) {
    struct Row {
        const char* name;
        std::vector<KeyCode> keys;
        std::uint16_t newIndex;     // after the keys
        const char* call;           // of record 1
        const char* rstSent;        // of record 1
        const char* rstReceived;    // of record 1
        const char* exchange;       // of record 1
    };
    auto keys = [](std::string_view typed) {
        return std::vector<KeyCode>(typed.begin(), typed.end());
    };
    // Takes the first list by value, so the insertion changes a copy that belongs to this call.
    auto join = [](std::vector<KeyCode> a, std::initializer_list<KeyCode> b) {
        a.insert(a.end(), b);
        return a;
    };
    // In most rows the last key shows where the cursor ended. Coming back into a filled field, it
    // overwrites the first character: X turns SP1ABC into XP1ABC, and 7 turns the report 59 into
    // 79, in whichever of the two reports has the cursor. After a cleared line, Q alone in the
    // call shows that nothing of SP1ABC is left.
    const Row rows[] = {
        {"Enter walks the four fields", keys("SP1ABC\r57\r58\rGD\r"), 2, "SP1ABC", "57 ",
         "58 ", "GD"},
        {"Space in the call skips both reports", keys("SP1ABC GD\r"), 2, "SP1ABC", "59 ", "59 ",
         "GD"},
        {"Space in the report sent goes on to the report received", keys("SP1ABC\r 5\rGD\r"),
         2, "SP1ABC", "59 ", "59 ", "GD"},
        {"Space in the exchange returns to the call unfinished", keys("SP1ABC\r\r\rGD X"), 1,
         "XP1ABC", "59 ", "59 ", "GD"},
        {"Enter on an empty call stays there", keys("\r\r\rSP1ABC\r\r\rGD\r"), 2, "SP1ABC",
         "59 ", "59 ", "GD"},
        {"Tab in the report sent returns to the call", keys("SP1ABC\r\tX"), 1, "XP1ABC", "59 ",
         "59 ", ""},
        {"Tab in the report received returns to the report sent", keys("SP1ABC\r\r\t7"), 1,
         "SP1ABC", "79 ", "59 ", ""},
        {"Tab in the exchange returns to the report received", keys("SP1ABC\r\r\r\t7"), 1,
         "SP1ABC", "59 ", "79 ", ""},
        {"F1 keeps the report sent field", join(keys("SP1ABC\r"), {Ext(scan::F1), '7'}), 1,
         "SP1ABC", "79 ", "59 ", ""},
        {"F1 moves the report received field on to the exchange",
         join(keys("SP1ABC\r\r"), {Ext(scan::F1), '7'}), 1, "SP1ABC", "59 ", "59 ", "7"},
        {"Alt-K stays in the report received field",
         join(keys("SP1ABC\r\r"), {Ext(scan::AltK), Ext(scan::AltK), '7'}), 1, "SP1ABC", "59 ",
         "79 ", ""},
        {"Alt-W in the report sent clears the new line and returns to the call",
         join(keys("SP1ABC\r"), {Ext(scan::AltW), 'Q'}), 1, "Q", "59 ", "59 ", ""},
        {"Alt-W in the exchange clears the new line and returns to the call",
         join(keys("SP1ABC\r\r\rGD"), {Ext(scan::AltW), 'Q'}), 1, "Q", "59 ", "59 ", ""},
        {"F11 clears the new line", join(keys("SP1ABC"), {Ext(scan::F11), 'Q'}), 1, "Q", "59 ",
         "59 ", ""},
        {"Alt-F8 clears the new line", join(keys("SP1ABC\r"), {Ext(scan::AltF1 + 7), 'Q'}), 1,
         "Q", "59 ", "59 ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        for (KeyCode key : row.keys) {
            Press(key);
        }
        RunUntilIdle();
        // Record 1 is the finished contact when newIndex has become 2, and the line still being
        // edited when it is 1, so the same checks serve both cases.
        const QsoRecord& line = logTable.Record(1);
        EXPECT_EQ(logTable.newIndex, row.newIndex);
        EXPECT_EQ(line.call, row.call);
        EXPECT_EQ(line.rstSent, row.rstSent);
        EXPECT_EQ(line.rstReceived, row.rstReceived);
        EXPECT_EQ(line.exchange, row.exchange);
        // The file appears with the first finished line and not before, so it exists exactly when
        // newIndex has moved past 1.
        EXPECT_EQ(pc.files.Exists("TEST.LOG"), row.newIndex > 1);
    }
}

TEST_F(LoggingTest, ASpeedKeyStaysInItsField) {
    struct Row {
        const char* name;
        const char* typed;
        int cursorColumn; // screen column of the field
    };
    // The columns are those of the first character of each field, so the cursor must not have
    // moved on or back.
    const Row rows[] = {
        {"report sent", "SP1ABC\r", 34},
        {"report received", "SP1ABC\r\r", 38},
        {"exchange", "SP1ABC\r\r\r", 42},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        Type(row.typed);
        Press(Ext(scan::CtrlRight));
        RunUntilIdle();
        // The same speed is expected in each row, because FreshStart undoes the step made in the
        // row before.
        EXPECT_EQ(keyerSettings.speedWpm, 34);
        EXPECT_EQ(platform::CursorColumn() + 1, row.cursorColumn);
        EXPECT_EQ(platform::CursorRow() + 1, 9);
    }
}

TEST_F(LoggingTest, UpInTheReportFieldEditsTheLineAboveAndRewritesOnlyItsRecord) {
    // The two contacts carry different times, neither of them the test clock's 12:00, so a record
    // stamped again by the edit would show.
    ExistingContest(RecordImage(Contact(1, "SP1ABC", "GD", "80 ", "S", "0815")) +
                    RecordImage(Contact(2, "SP2XYZ", "KR", "80 ", "S", "0930")));
    const std::string before = LogBytes();
    Type("SP3QQQ\r"); // the new line 3, now in its report-sent field
    Press(Ext(scan::Up));
    Type("57\r\rGA\r"); // line 2's report sent and exchange
    RunUntilIdle();
    const std::string after = LogBytes();
    ASSERT_EQ(after.size(), 2U * 58);
    // The first record must be the same byte for byte; only the second may have been rewritten.
    EXPECT_EQ(after.substr(0, 58), before.substr(0, 58));
    // Built with the old time 0930: an edit changes the exchange and the report but keeps the time
    // of the contact.
    QsoRecord expected = Contact(2, "SP2XYZ", "GA", "80 ", "S", "0930");
    expected.rstSent = "57 ";
    EXPECT_EQ(Hex(after.substr(58)), Hex(RecordImage(expected)));
    // The cursor moved on to the line below the edited one: the new line 3, with what was
    // typed into it still there.
    EXPECT_EQ(logTable.current, 3);
    // With only three lines the window has not scrolled, so the row equals the line number.
    EXPECT_EQ(logTable.cursorRow, 3);
    EXPECT_EQ(logTable.newIndex, 3);
    EXPECT_EQ(logTable.Current().call, "SP3QQQ");
}

TEST_F(LoggingTest, TheLineStepsMoveBetweenLinesInEveryField) {
    struct Row {
        const char* name;
        std::vector<KeyCode> keys;
        std::uint16_t current;
        const char* report1; // report sent of line 1 afterwards
        const char* report3; // report sent of line 3 afterwards
    };
    const Row rows[] = {
        {"Up in the call field edits the call above", {Ext(scan::Up), Ext(scan::Up)}, 1, "59 ",
         "59 "},
        {"Up on line 1 does nothing", {Ext(scan::Up), Ext(scan::Up), Ext(scan::Up)}, 1, "59 ",
         "59 "},
        {"Down on the new line does nothing", {Ext(scan::Down)}, 3, "59 ", "59 "},
        {"Up and Down", {Ext(scan::Up), Ext(scan::Up), Ext(scan::Down)}, 2, "59 ", "59 "},
        {"Up in the report sent stays in that field",
         {'Q', KeyEnter, Ext(scan::Up), Ext(scan::Up), '4'}, 1, "49 ", "59 "},
        {"PgUp in the call field goes up to line 1", {Ext(scan::PgUp)}, 1, "59 ", "59 "},
        {"PgUp in the report sent stays in that field", {'Q', KeyEnter, Ext(scan::PgUp), '4'}, 1,
         "49 ", "59 "},
        {"PgDn in the call field comes back to the new line",
         {Ext(scan::PgUp), Ext(scan::PgDn)}, 3, "59 ", "59 "},
        {"PgDn in the report sent stays in that field",
         {Ext(scan::PgUp), KeyEnter, Ext(scan::PgDn), '4'}, 3, "59 ", "49 "},
        {"Ctrl-Home runs to line 1", {Ext(scan::CtrlHome)}, 1, "59 ", "59 "},
        {"Ctrl-End runs back to the new line", {Ext(scan::PgUp), Ext(scan::CtrlEnd)}, 3, "59 ",
         "59 "},
        // Every key of the script is waiting from the start: the run stops after one step and
        // the waiting keys are discarded, so '4' never reaches the report field.
        {"a waiting key stops the run and is discarded", {Ext(scan::CtrlHome), KeyEnter, '4'}, 2,
         "59 ", "59 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        ExistingContest(NumberedLog(2));
        for (KeyCode key : row.keys) {
            Press(key);
        }
        RunUntilIdle();
        EXPECT_EQ(logTable.current, row.current);
        EXPECT_EQ(logTable.cursorRow, row.current);
        EXPECT_EQ(logTable.Record(1).rstSent, row.report1);
        EXPECT_EQ(logTable.Record(3).rstSent, row.report3);
        EXPECT_EQ(logTable.Record(2).call, "SP1A02");
        // Nothing may be left waiting; keys that a run threw away count as used.
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    }
}

TEST_F(LoggingTest, TheDeleteKeysLeaveASavedLineAlone) {
    ExistingContest(NumberedLog(2));
    const std::string before = LogBytes();
    Press({Ext(scan::Up), Ext(scan::AltW), Ext(scan::F11), Ext(scan::AltF1 + 7)});
    RunUntilIdle();
    EXPECT_EQ(logTable.current, 2);
    EXPECT_EQ(logTable.Record(2).call, "SP1A02");
    EXPECT_EQ(logTable.Record(2).exchange, "GD");
    EXPECT_EQ(LogBytes(), before);
}

TEST_F(LoggingTest, FinishingTheNewLineOnRow11ScrollsTheWindow) {
    struct Row {
        const char* name;
        unsigned contacts; // in the log before
        std::uint8_t rowBefore;
        std::uint8_t rowAfter;
    };
    // With four contacts the new line is 5, on row 5; finishing it moves the cursor to row 6. With
    // nine, the same step goes from row 10 to row 11.
    const Row rows[] = {
        {"rows 1 to 9 go one row lower", 4, 5, 6},
        {"row 10 goes to row 11", 9, 10, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        ExistingContest(NumberedLog(row.contacts));
        LogContact("SP9NEW", "KR");
        RunUntilIdle();
        EXPECT_EQ(logTable.cursorRow, row.rowAfter);
        EXPECT_EQ(LogRow(row.rowBefore, 14, 27), "SP9NEW");
    }

    // From row 11 the window scrolls: the finished line moves up to row 10.
    FreshStart();
    ExistingContest(NumberedLog(9));
    LogContact("SP9NEW", "KR");
    LogContact("SP9TWO", "KR");
    RunUntilIdle();
    EXPECT_EQ(logTable.cursorRow, 11);
    EXPECT_EQ(logTable.current, 12);
    EXPECT_EQ(LogRow(10, 1, 27), "     11 1200 SP9TWO");
    EXPECT_EQ(LogRow(9, 14, 27), "SP9NEW");
    EXPECT_EQ(LogRow(1, 14, 27), "SP1A02");
    EXPECT_EQ(LogRow(11), "     12                     80  59  59             S");
}

TEST_F(LoggingTest, AFullLogStoresItsLastLineAndRefusesNewOnes) {
    pc.memory.SetLargestFreeBlock(300); // room for three records
    LogContact("SP1ABC", "GD");
    LogContact("SP2ABC", "GD");
    LogContact("SP3ABC", "GD");
    RunUntilIdle();
    // The third contact fills the table and still has to be written like the others.
    EXPECT_EQ(LogBytes().size(), 3U * 58);
    EXPECT_EQ(LogBytes().substr(2 * 58 + 21, 7), "\x06SP3ABC");
    // The cursor goes on to a new line that cannot be stored.
    EXPECT_EQ(logTable.newIndex, 4);
    EXPECT_EQ(logTable.current, 4);
    EXPECT_EQ(logTable.cursorRow, 4);
    EXPECT_EQ(RowText(25, 3, 37), "  LOG PELNY - brak miejsca na QSO  ");
    EXPECT_EQ(LogRow(4), "      4                     80  59  59             S");

    // Finishing that line stores nothing and says so again; Down goes nowhere, and the
    // shutdown writes the three contacts.
    FreshStart();
    pc.memory.SetLargestFreeBlock(300);
    LogContact("SP1ABC", "GD");
    LogContact("SP2ABC", "GD");
    LogContact("SP3ABC", "GD");
    LogContact("SP4ABC", "KR");
    Press({Ext(scan::Down), Ext(scan::PgDn), Ext(scan::CtrlEnd)});
    RunUntilIdle();
    EXPECT_EQ(LogBytes().size(), 3U * 58);
    EXPECT_EQ(logTable.current, 4);
    // GD was worked three times and counts once. The refused contact had KR, which would have made
    // the count 2.
    EXPECT_EQ(multiplierCount, 1) << "the line that was not stored registers no county";
    EXPECT_EQ(RowText(25, 3, 37), "  LOG PELNY - brak miejsca na QSO  ");
    // A new run loads the full log and ends at once; writing it back must not lose or add a
    // contact.
    Restart();
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(LogBytes().size(), 3U * 58);
    EXPECT_EQ(LogBytes().substr(2 * 58 + 21, 7), "\x06SP3ABC");
}

TEST_F(LoggingTest, ContactsTypedIntoAFullLogNeverReplaceItsLastContact) {
    // One contact below the limit: SP5AAA takes the last place as number 2000, and the two after
    // it find the log full.
    ExistingContest(NumberedLog(1999));
    LogContact("SP5AAA", "GD");
    LogContact("SP6BBB", "KR");
    LogContact("SP7CCC", "GD");
    RunUntilIdle();
    ASSERT_EQ(logTable.capacity, 2000);
    const std::string stored = LogBytes();
    ASSERT_EQ(stored.size(), 2000U * 58);
    // Contact 2000 is at index 1999. The reference points into the bytes of stored, which
    // therefore has to stay unchanged while last is used.
    const QsoRecord& last = *reinterpret_cast<const QsoRecord*>(stored.data() + 1999 * 58);
    EXPECT_EQ(last.call, "SP5AAA");
    EXPECT_EQ(last.exchange, "GD");
    EXPECT_EQ(last.serial, "2000");
    // The table in memory must agree with the file: neither refused contact may have been written
    // over the last place.
    EXPECT_EQ(logTable.Record(2000).call, "SP5AAA");
    EXPECT_EQ(RowText(25, 3, 37), "  LOG PELNY - brak miejsca na QSO  ");
    // Reopened, the full log takes no contact either, and the end writes it as it was.
    Restart();
    LogContact("SP8DDD", "KR");
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    // The whole file is compared, so the call refused in the second run may not have touched any
    // record.
    EXPECT_EQ(LogBytes(), stored);
}

// The exchange field's capacity comes from the band digit: five on 80 m and 40 m, nine on 2 m.
TEST_F(LoggingTest, TheExchangeCapacityFollowsTheBandDigit) {
    struct Row {
        const char* name;
        const char* category;
        std::vector<KeyCode> before; // keys before the call
        std::vector<KeyCode> exchange;
        const char* stored;
    };
    const auto keys = [](std::string_view text) { return std::vector<KeyCode>(text.begin(), text.end()); };
    // Types a full exchange, goes back to its first letter, turns insert mode on and types X. The
    // letters move right, and the E that no longer fits into five places is lost, which leaves
    // XABCD.
    std::vector<KeyCode> insertX = keys("ABCDE");
    for (int i = 0; i < 5; ++i) {
        insertX.push_back(Ext(scan::Left));
    }
    insertX.push_back(Ext(scan::AltI));
    insertX.push_back('X');
    // The typed texts are longer than the field, so the stored length shows the capacity: five
    // characters of abcdefghijk on 80 m and 40 m, nine of 001KO02MJAB on 2 m.
    const Row rows[] = {
        {"80 m cuts at five", "KF NADMOR", {}, keys("abcdefghijk"), "ABCDE"},
        {"40 m cuts at five", "KF NADMOR", {Ext(scan::AltF1 + 3)}, keys("abcdefghijk"), "ABCDE"},
        {"insert into a full 80 m exchange", "KF NADMOR", {}, insertX, "XABCD"},
        {"2 m takes nine", "UKF", {}, keys("001KO02MJAB"), "001KO02MJ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        // Written after FreshStart and before the keys run, so that the program starts with this
        // row's category and takes its band from it.
        pc.files.WriteFile("TEST.PAR", ParamFile(row.category));
        for (KeyCode key : row.before) {
            Press(key);
        }
        // The three Enters pass the call and both reports, so the next key lands in the exchange.
        Type("SP1ABC\r\r\r");
        for (KeyCode key : row.exchange) {
            Press(key);
        }
        Type("\r");
        RunUntilIdle();
        // One row turns insert mode on and leaves it on; it is switched off here so that later
        // typing overwrites again.
        programState.insertMode = false;
        ASSERT_EQ(LogBytes().size(), 58U);
        QsoRecord stored{};
        // The bytes are copied out within this one statement, so no pointer into the result of
        // LogBytes is kept.
        std::memcpy(&stored, LogBytes().data(), sizeof stored);
        EXPECT_EQ(stored.exchange.View(), row.stored);
    }
}

TEST_F(LoggingTest, AltWAfterANineCharacter2mExchangeLeavesNoResidue) {
    pc.files.WriteFile("TEST.PAR", ParamFile("UKF"));
    // Nine characters fill the 2 m exchange completely, so an erase limited to the five places of
    // the shorter bands would leave its tail on the screen.
    Type("SP1ABC\r\r\r001KO02MJ");
    Press(Ext(scan::AltW));
    RunUntilIdle();
    // The cleared line is drawn again: blank fields, its default reports and 0 points.
    EXPECT_EQ(LogRow(1), "      1                     2   59  59             S    0");
    // Clearing an unfinished line is not a contact, so nothing may be written.
    EXPECT_FALSE(pc.files.Exists("TEST.LOG"));
}

TEST_F(LoggingTest, ADuplicateCallTakenWhileSendingKeysTheDuplicateNotice) {
    FreshStart();
    // Puts the call into the log first, so that typing it again makes a duplicate.
    LogContact("SP1ABC", "GD");
    Press(Ext(scan::F1)); // the CQ is being sent when the call is taken
    Type("SP1ABC\r");
    RunUntilIdle();
    EXPECT_TRUE(programState.dupeFlag);
    // The queue holds the notice alone, so the CQ text that F1 started must no longer be waiting
    // in it.
    EXPECT_EQ(sendQueue, "  SRI QSO B4 ");
}
