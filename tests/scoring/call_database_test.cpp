#include <gtest/gtest.h>

#include <filesystem>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "core/logging_fixture.h"
#include "scoring/call_database.h"
#include "scoring/master_calls.h"

using logging_test::Contact;
using logging_test::Ext;
using logging_test::RecordImage;
using platform::test::AttributeAt;
using platform::test::RowText;
using platform::test::ScreenText;

namespace {

constexpr const char* Hf = "KF NADMOR";
constexpr const char* Vhf = "UF NADMOR";

// A database line as the file holds it: the call padded to 14, the exchange, CR LF.
std::string DbLine(std::string_view call, std::string_view exchange) {
    std::string line(call);
    line.resize(std::max<std::size_t>(line.size(), 14), ' ');
    return line + std::string(exchange) + "\r\n";
}

// count lines with the calls A00001, A00002, ... and the exchange GD.
std::string NumberedDatabase(unsigned count) {
    std::string file;
    for (unsigned i = 1; i <= count; ++i) {
        char call[16];
        std::snprintf(call, sizeof call, "A%05u", i);
        file += DbLine(call, "GD");
    }
    return file;
}

// The lower area's first row where the lookup writes, trailing blanks cut.
std::string LookupRow() { return ScreenText(21, 21, 1, 56); }
// Screen rows as ScreenText gives them, without the empty rows at the end.
std::string Rows(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    std::string text = ScreenText(firstRow, lastRow, firstColumn, lastColumn);
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}
// The message line, trailing blanks cut.
std::string MessageLine() { return ScreenText(25, 25, 3, 37); }
// Row 22 of the statistics column: the database figure.
std::string DatabaseFigure() { return RowText(23, 62, 80); }

int Foreground(int column, int row) { return AttributeAt(column, row) & 15; }
int Background(int column, int row) { return AttributeAt(column, row) >> 4 & 7; }

} // namespace

class CallDatabaseTest : public LoggingTest {
protected:
    // A contest set up before, with the database option as given and a database file.
    void Contest(const char* category, bool databaseOn, const std::string& database,
                 const std::string& log = "") {
        FreshStart();
        pc.files.WriteFile("TEST.PAR", ParamFile(category, databaseOn ? "TRUE" : "FALSE"));
        pc.files.WriteFile("TEST.LOG", log);
        pc.files.WriteFile(std::string_view(category).starts_with("U") ? "TL_VHF.DAT"
                                                                        : "TL_HF.DAT",
                           database);
    }
};

TEST_F(CallDatabaseTest, ATypedCallIsLookedUpAndFillsTheNewLine) {
    struct Row {
        const char* name;
        const char* category;
        std::string database;
        const char* call;
        const char* exchange; // the new line's exchange afterwards
        const char* shown;    // what the lookup wrote in the lower area
        bool found = true;
    };
    const Row rows[] = {
        {"SP1ABC padded to 14 gives GD", Hf, DbLine("SP1ABC", "GD"), "SP1ABC", "GD", " GD"},
        {"SP1ABCD is not found: column 7 of the line is a blank", Hf, DbLine("SP1ABC", "GD"),
         "SP1ABCD", "", "", false},
        {"SP1AB is not found either", Hf, DbLine("SP1ABC", "GD"), "SP1AB", "", "", false},
        {"two lines: both shown, the last decides", Hf,
         DbLine("SP1ABC", "GD") + DbLine("SP2XYZ", "KR") + DbLine("SP1ABC", "GA"), "SP1ABC", "GA",
         " GD  GA"},
        {"HF takes two characters of the exchange", Hf, DbLine("SP1ABC", "GD/12"), "SP1ABC", "GD",
         " GD"},
        {"a call of 14 characters needs no blank", Hf, DbLine("SP1ABCDEFGHIJK", "KR"),
         "SP1ABCDEFGHIJK", "KR", " KR"},
        {"a line without an exchange gives an empty one", Hf, DbLine("SP1ABC", ""), "SP1ABC", "",
         ""},
        {"a line shorter than the call column matches nothing", Hf, "SP1ABC\r\n", "SP1ABC", "",
         "", false},
        {"2 m takes the six characters of the locator", Vhf, DbLine("SP9XYZ", "KO00AA"),
         "SP9XYZ", "KO00AA", " KO00AA"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Contest(row.category, true, row.database);
        Type(row.call);
        Type("\r");
        RunUntilIdle();
        EXPECT_EQ(programState.foundInDatabase, row.found);
        EXPECT_EQ(logTable.Current().exchange, row.exchange);
        EXPECT_EQ(LookupRow(), row.shown);
        // The exchange column of the line shows what was filled in.
        EXPECT_EQ(LogRow(1, 41, 49), row.exchange);
        if (row.found) {
            EXPECT_EQ(Background(2, 21), 4); // the lookup writes white on red
            EXPECT_EQ(Foreground(2, 21), 15);
        }
    }
}

TEST_F(CallDatabaseTest, WithTheOptionOffNothingIsLookedUpOrLearned) {
    Contest(Hf, false, DbLine("SP1ABC", "GD"));
    LogContact("SP1ABC", "KR");
    LogContact("SP2XYZ", "KR");
    RunUntilIdle();
    EXPECT_EQ(logTable.Record(1).exchange, "KR");
    EXPECT_EQ(pc.files.ReadFile("TL_HF.DAT"), DbLine("SP1ABC", "GD"));
    EXPECT_EQ(DatabaseFigure(), " BAZA DANYCH  WYL  ");
}

TEST_F(CallDatabaseTest, AnOlderLineOnlyShowsWhatWasFound) {
    Contest(Hf, true, DbLine("SP1ABC", "GD"), RecordImage(Contact(1, "SP1ABC", "KR")));
    Press(Ext(scan::Up));
    Type("\r");
    RunUntilIdle();
    EXPECT_EQ(logTable.current, 1);
    EXPECT_TRUE(programState.foundInDatabase);
    EXPECT_EQ(LookupRow(), " GD");
    EXPECT_EQ(logTable.Record(1).exchange, "KR");
    EXPECT_EQ(logTable.Record(2).exchange, "");
}

TEST_F(CallDatabaseTest, AFinishedLineTeachesTheDatabaseItsCall) {
    struct Row {
        const char* name;
        const char* category;
        std::string before; // the database file at the start
        const char* call;
        const char* exchange; // typed into the exchange field
        std::string after;    // the database file afterwards
    };
    const std::string known = DbLine("SP2XYZ", "KR");
    const Row rows[] = {
        {"SP9XYZ 001KO00AA on 2 m learns KO00AA", Vhf, "", "SP9XYZ", "001KO00AA",
         "SP9XYZ        KO00AA\r\n"},
        {"a short call is padded to exactly 14", Hf, "", "SP1A", "GD", "SP1A          GD\r\n"},
        {"HF learns up to five characters", Hf, "", "SP1ABC", "GD/12",
         "SP1ABC        GD/12\r\n"},
        {"a call of 14 characters is followed by the exchange", Hf, "", "SP1ABCDEFGHIJK", "KR",
         "SP1ABCDEFGHIJKKR\r\n"},
        {"appended behind the lines there", Hf, known, "SP1ABC", "GD",
         known + "SP1ABC        GD\r\n"},
        {"a call found is not learned again", Hf, known, "SP2XYZ", "", known},
        {"a file without a last line end gets CR LF first", Hf, "SP2XYZ        KR", "SP1ABC",
         "GD", "SP2XYZ        KR\r\nSP1ABC        GD\r\n"},
        {"a last line ended by LF alone is left as it is", Hf, "SP2XYZ        KR\n", "SP1ABC",
         "GD", "SP2XYZ        KR\nSP1ABC        GD\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Contest(row.category, true, row.before);
        LogContact(row.call, row.exchange);
        RunUntilIdle();
        const char* file = *row.category == 'U' ? "TL_VHF.DAT" : "TL_HF.DAT";
        EXPECT_EQ(pc.files.ReadFile(file), row.after);
        ASSERT_EQ(LogBytes().size(), 58U);
    }
}

TEST_F(CallDatabaseTest, ALearnedCallIsFoundOnTheNextLineAndCounted) {
    Contest(Hf, true, DbLine("SP2XYZ", "KR"));
    LogContact("SP1A", "GD");
    // In CW, so that the call is no duplicate and is looked up.
    Press(Ext(scan::AltF1 + 1));
    Type("SP1A\r");
    RunUntilIdle();
    EXPECT_EQ(callDatabase.lineCount, 2);
    EXPECT_EQ(callDatabase.lines[1], "SP1A          GD");
    EXPECT_EQ(DatabaseFigure(), " BAZA DANYCH    2  ");
    EXPECT_TRUE(programState.foundInDatabase);
    EXPECT_EQ(logTable.Current().exchange, "GD");

    // A duplicate is never looked up, so finishing it learns its call once more.
    Contest(Hf, true, DbLine("SP2XYZ", "KR"));
    LogContact("SP1A", "GD");
    LogContact("SP1A", "GD");
    RunUntilIdle();
    EXPECT_EQ(pc.files.ReadFile("TL_HF.DAT"),
              DbLine("SP2XYZ", "KR") + DbLine("SP1A", "GD") + DbLine("SP1A", "GD"));
    EXPECT_EQ(DatabaseFigure(), " BAZA DANYCH    3  ");
}

TEST_F(CallDatabaseTest, AFileRemovedWhileTheProgramRunsIsMadeAnewAndTheContactKept) {
    Contest(Hf, true, DbLine("SP2XYZ", "KR"));
    Type("SP1ABC\r\r\r");
    pc.keyboard.SetBeforeKeyHook([this] {
        if (pc.files.Exists("TL_HF.DAT") && pc.keyboard.Remaining() == 3) {
            std::filesystem::remove(std::string(pc.files.Root()) + "/TL_HF.DAT");
        }
    });
    Type("GD\r");
    RunUntilIdle();
    pc.keyboard.SetBeforeKeyHook(nullptr);
    EXPECT_EQ(pc.files.ReadFile("TL_HF.DAT"), DbLine("SP1ABC", "GD"));
    ASSERT_EQ(LogBytes().size(), 58U);
    EXPECT_EQ(LogBytes().substr(22, 6), "SP1ABC");
}

// The contact is stored first; a database file that then refuses the line is said on the
// message line, learning stops for the run and the contest goes on.
TEST_F(CallDatabaseTest, AFailedAppendCostsTheLearningNeverTheContact) {
    struct Row {
        const char* name;
        std::string database;
        platform::FileOperation operation;
        int error;
        int skip; // operations of that kind that go through first: 1 is the store of line 2
        const char* message;
    };
    const Row rows[] = {
        {"the disk full", DbLine("SP2XYZ", "KR"), platform::FileOperation::Write, ENOSPC, 1,
         "  Zapis TL_HF.DAT: No space left on device; nauka WYL."},
        // The line end the file lacks goes out in the same write as the line.
        {"the disk full on a file ending inside its line", "SP2XYZ        KR",
         platform::FileOperation::Write, ENOSPC, 1,
         "  Zapis TL_HF.DAT: No space left on device; nauka WYL."},
        {"the sync fails", DbLine("SP2XYZ", "KR"), platform::FileOperation::Sync, EIO, 1,
         "  Zapis TL_HF.DAT: Input/output error; nauka WYL."},
        {"the open is refused", DbLine("SP2XYZ", "KR"), platform::FileOperation::Open, EACCES, 1,
         "  Zapis TL_HF.DAT: Permission denied; nauka WYL."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string& database = row.database;
        Contest(Hf, true, database, RecordImage(Contact(1, "SP1AAA")));
        Type("SP1ABC\r\r\rGD\r");
        LogContact("SP3QQQ", "KR");
        // Just before the Enter that finishes line 2 (13 keys left with the 12 of line 3):
        // the store of line 2 (open, seek, write, sync) goes first and takes none of the
        // faults; the database append meets it.
        // The message line as line 3 begins, before its duplicate window covers it.
        std::string messageAfterLine2;
        pc.keyboard.SetBeforeKeyHook([this, &row, &messageAfterLine2] {
            if (pc.keyboard.Remaining() == 13) {
                pc.files.FailNext(row.operation, row.error, row.skip);
            }
            if (pc.keyboard.Remaining() == 12) {
                messageAfterLine2 = ScreenText(25, 25, 3, 60);
            }
        });
        RunUntilIdle();
        pc.keyboard.SetBeforeKeyHook(nullptr);
        EXPECT_EQ(pc.files.ReadFile("TL_HF.DAT"), database);
        ASSERT_EQ(LogBytes().size(), 3U * 58);
        EXPECT_EQ(LogBytes().substr(58 + 22, 6), "SP1ABC");
        EXPECT_EQ(LogBytes().substr(2 * 58 + 22, 6), "SP3QQQ");
        EXPECT_EQ(messageAfterLine2, row.message);
        EXPECT_EQ(callDatabase.lineCount, 1);
        EXPECT_EQ(logTable.newIndex, 4);
    }
}

// A directory in the database file's place: the start says so, the contacts are stored, and
// the lookup and Alt-D find nothing.
TEST_F(CallDatabaseTest, ADatabaseFileThatCannotBeWrittenIsSaidAtTheStart) {
    const std::string saidAtStart = "  Zapis TL_HF.DAT: Is a directory; nauka WYL.";
    Contest(Hf, true, "");
    std::filesystem::remove(std::string(pc.files.Root()) + "/TL_HF.DAT");
    std::filesystem::create_directory(std::string(pc.files.Root()) + "/TL_HF.DAT");
    RunUntilIdle();
    EXPECT_EQ(ScreenText(25, 25, 3, 60), saidAtStart);

    Restart();
    LogContact("SP1ABC", "GD");
    Press(Ext(scan::AltD));
    Type("abc\r");
    RunUntilIdle();
    EXPECT_EQ(Rows(3, 24, 47, 75), "  Brak zapisu...");
    ASSERT_EQ(LogBytes().size(), 58U);
    EXPECT_EQ(LogBytes().substr(22, 6), "SP1ABC");
    EXPECT_TRUE(std::filesystem::is_directory(std::string(pc.files.Root()) + "/TL_HF.DAT"));

    // With the option off nothing is said; switched on, the first line to learn says it.
    Contest(Hf, false, "");
    std::filesystem::remove(std::string(pc.files.Root()) + "/TL_HF.DAT");
    std::filesystem::create_directory(std::string(pc.files.Root()) + "/TL_HF.DAT");
    Type("DB\r");
    LogContact("SP1ABC", "GD");
    RunUntilIdle();
    EXPECT_EQ(ScreenText(25, 25, 3, 60), saidAtStart);
    EXPECT_EQ(LogBytes().size(), 58U);
}

TEST_F(CallDatabaseTest, AFileOfMoreThan3000LinesIsHeldByItsFirst3000) {
    struct Row {
        const char* name;
        unsigned lines;
        const char* message;
    };
    const Row rows[] = {
        {"3000 lines: all held, nothing said", 3000, ""},
        {"3001 lines: the last one is not used, said once", 3001,
         "  BAZA: linie po 3000 pominiete"},
        {"4500 lines", 4500, "  BAZA: linie po 3000 pominiete"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string database = NumberedDatabase(row.lines);
        Contest(Hf, true, database);
        RunUntilIdle();
        EXPECT_EQ(callDatabase.lineCount, 3000);
        EXPECT_EQ(callDatabase.lines[2999], "A03000        GD");
        EXPECT_EQ(MessageLine(), row.message);
        EXPECT_EQ(DatabaseFigure(), " BAZA DANYCH 3000  ");
        EXPECT_EQ(pc.files.ReadFile("TL_HF.DAT"), database);
    }
    // The held lines are found, those behind them are not.
    Contest(Hf, true, NumberedDatabase(3001));
    Type("A03000\r");
    RunUntilIdle();
    EXPECT_TRUE(programState.foundInDatabase);
    Contest(Hf, true, NumberedDatabase(3001));
    Type("A03001\r");
    RunUntilIdle();
    EXPECT_FALSE(programState.foundInDatabase);
    // Alt-D reads the file, so it finds the line memory has no room for.
    Contest(Hf, true, NumberedDatabase(3001));
    Press(Ext(scan::AltD));
    Type("a03001\r");
    RunUntilIdle();
    EXPECT_EQ(Rows(3, 24, 47, 75), "    1 A03001        GD");
}

TEST_F(CallDatabaseTest, LearningPast3000GoesOnlyToTheFileAndSaysSoOnce) {
    const std::string database = NumberedDatabase(3000);
    Contest(Hf, true, database);
    LogContact("SP1ABC", "GD");
    RunUntilIdle();
    EXPECT_EQ(pc.files.ReadFile("TL_HF.DAT"), database + DbLine("SP1ABC", "GD"));
    EXPECT_EQ(callDatabase.lineCount, 3000);
    EXPECT_EQ(MessageLine(), "  BAZA PELNA - znak tylko w pliku");

    Contest(Hf, true, database);
    LogContact("SP1ABC", "GD");
    LogContact("SP2XYZ", "KR");
    RunUntilIdle();
    EXPECT_EQ(pc.files.ReadFile("TL_HF.DAT"),
              database + DbLine("SP1ABC", "GD") + DbLine("SP2XYZ", "KR"));
    EXPECT_EQ(callDatabase.lineCount, 3000);
    // The second line learned says nothing of the database: the line keeps what the contact
    // itself said, its new multiplier.
    EXPECT_EQ(MessageLine(), "  QSO: nowy mnoznik KR (80m)");
    // A learned call memory has no room for is not found in this run.
    Type("SP1ABC\r");
    RunUntilIdle();
    EXPECT_FALSE(programState.foundInDatabase);
}

TEST_F(CallDatabaseTest, AltDSearchesTheFileForATextAnywhereInItsLines) {
    struct Row {
        const char* name;
        const char* typed;
        const char* shown; // the dialog's interior, rows 3 to 24 of columns 47 to 75
    };
    const Row rows[] = {
        {"gd in the call or the exchange", "gd\r",
         "    1 SP1ABC        GD\n"
         "    2 SP2GDA        KR\n"
         "    3 SP4NEW        GD"},
        {"a text of the exchange only", "kr\r",
         "    1 SP2GDA        KR\n"
         "    2 SP3XYZ        KR"},
        {"nothing matching", "zz\r", "  Brak zapisu..."},
        {"an empty text occurs nowhere", "\r", "  Brak zapisu..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Contest(Hf, true,
                DbLine("SP1ABC", "GD") + DbLine("SP2GDA", "KR") + DbLine("SP3XYZ", "KR"));
        // Learned in this run: in the file, so the search finds it.
        LogContact("SP4NEW", "GD");
        Press(Ext(scan::AltD));
        Type(row.typed);
        RunUntilIdle();
        EXPECT_EQ(ScreenText(2, 2, 46, 76),
                  "\u2554\u2550\u2550\u2550\u2550\u2550\u2550 ZNALAZLEM w DB "
                  "\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2557");
        EXPECT_EQ(Rows(3, 24, 47, 75), row.shown);
    }
}

TEST_F(CallDatabaseTest, AltDAsksInItsOwnDialog) {
    Contest(Hf, true, DbLine("SP1ABC", "GD"));
    Press(Ext(scan::AltD));
    Type("sp1");
    RunUntilIdle();
    EXPECT_EQ(ScreenText(2, 4, 50, 75),
              "\u2554\u2550\u2550\u2550\u2550\u2550 SZUKAJ w DB "
              "\u2550\u2550\u2550\u2550\u2550\u2550\u2557\n"
              "\u2551  sp1                   \u2551\n"
              "\u255A\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550"
              "\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u255D");
}

TEST_F(CallDatabaseTest, AltDStopsAfterEvery22LinesAndClosesOnAKey) {
    const std::string database = NumberedDatabase(23);
    // After 22 lines the list waits, the window not yet scrolled.
    Contest(Hf, true, database);
    Press(Ext(scan::AltD));
    Type("a0\r");
    RunUntilIdle();
    EXPECT_EQ(ScreenText(3, 3, 47, 75), "    1 A00001        GD");
    EXPECT_EQ(ScreenText(24, 24, 47, 75), "   22 A00022        GD");

    // A key goes on: each line from there scrolls the list by one, the 23rd line too.
    Contest(Hf, true, database);
    Press(Ext(scan::AltD));
    Type("a0\r ");
    RunUntilIdle();
    EXPECT_EQ(ScreenText(3, 3, 47, 75), "    3 A00003        GD");
    EXPECT_EQ(ScreenText(23, 23, 47, 75), "   23 A00023        GD");
    EXPECT_EQ(ScreenText(24, 24, 47, 75), "");

    // Esc at the stop ends the list; the dialog waits for one more key.
    Contest(Hf, true, database);
    Press(Ext(scan::AltD));
    Type("a0\r\x1B");
    RunUntilIdle();
    EXPECT_EQ(ScreenText(3, 3, 47, 75), "    2 A00002        GD");
    EXPECT_EQ(ScreenText(23, 23, 47, 75), "   22 A00022        GD");
    EXPECT_EQ(ScreenText(24, 24, 47, 75), "");

    // The last key closes the dialog and gives back what it covered; the call field goes on.
    Contest(Hf, true, database);
    RunUntilIdle();
    const std::string before = ScreenText(2, 25);
    Contest(Hf, true, database);
    Press(Ext(scan::AltD));
    Type("a0\r\x1B ");
    RunUntilIdle();
    EXPECT_EQ(ScreenText(2, 25), before);
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
}

TEST_F(CallDatabaseTest, AltPListsTheLoggedCallsContainingTheTypedOne) {
    std::string log = RecordImage(Contact(1, "SP1ABC", "GD", "80 ", "S", "1200", 1)) +
                      RecordImage(Contact(2, "SP3XYZ", "KR", "80 ", "S", "1201", 1)) +
                      RecordImage(Contact(3, "DL2ABC", "001", "80 ", "C", "1202", 1));
    Contest(Hf, false, "", log);
    Type("abc");
    Press(Ext(scan::AltP));
    RunUntilIdle();
    EXPECT_EQ(Rows(21, 25, 1, 61), "    1  1200 SP1ABC* 59  59  GD SSB 1\n"
                                         "    3  1202 DL2ABC* 599 599 001 CW  1");
    // The matching part of each call is highlighted, colour 11; the rest of the call is in
    // the colour of its mark: yellow for a worked one, light red for one the new CW line on
    // 80 m would duplicate.
    for (int column = 13; column <= 19; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(Foreground(column, 21), column == 19 ? 14 : column >= 16 ? 11 : 14);
        EXPECT_EQ(Foreground(column, 22), column == 19 ? 12 : column >= 16 ? 11 : 12);
    }
    EXPECT_EQ(Foreground(21, 21), 15);
    // The call field keeps the typed text.
    EXPECT_EQ(logTable.Current().call, "ABC");
}

// Each call once, as the check list gathers them: a call worked twice with its last contact,
// then the database's calls (DB on) and the master call file's not logged, then the calls one
// character away.
TEST_F(CallDatabaseTest, AltPListsEachCallOnceFromTheLogTheDatabaseAndTheMasterFile) {
    // The new line takes the band and mode of the last contact: 40 m, CW.
    const std::string log = RecordImage(Contact(1, "SP1ABC", "GD", "80 ", "S", "1200", 1)) +
                            RecordImage(Contact(2, "DL2ABC", "KR", "80 ", "C", "1201", 1)) +
                            RecordImage(Contact(3, "SP3XYZ", "KR", "80 ", "C", "1202", 1)) +
                            RecordImage(Contact(4, "SP1ABC", "GD", "40 ", "C", "1203", 1));
    Contest(Hf, true, DbLine("SP1ABC", "GD") + DbLine("SP5ABC", "KR"), log);
    pc.files.WriteFile("MASTER.SCP", "# calls\r\nSP1ABC\r\nOK1ABC\r\nSP5ABC\r\nXBC\r\n");
    SetMasterCallsFile("MASTER.SCP");
    Type("abc");
    Press(Ext(scan::AltP));
    RunUntilIdle();
    EXPECT_EQ(Rows(21, 25, 1, 61), "    4  1203 SP1ABC* 599 599 GD CW  1\n"
                                   "    2  1201 DL2ABC* 599 599 KR CW  1\n"
                                   " SP5ABC\n"
                                   " OK1ABC\n"
                                   "1 ZNAK: XBC");
    EXPECT_EQ(Foreground(13, 21), 12) << "SP1ABC worked in CW on 40 m: a duplicate, light red";
    EXPECT_EQ(Foreground(13, 22), 14) << "DL2ABC worked on 80 m only: yellow";
    EXPECT_EQ(Foreground(2, 23), 15) << "a call not logged: white";
    EXPECT_EQ(Foreground(5, 23), 11) << "the matching part highlighted";
}

TEST_F(CallDatabaseTest, AltPWaitsForAKeyAfterEveryFiveMatches) {
    std::string log;
    for (unsigned i = 1; i <= 7; ++i) {
        char call[16];
        std::snprintf(call, sizeof call, "SP%uABC", i);
        log += RecordImage(Contact(i, call));
    }
    struct Row {
        const char* name;
        std::vector<KeyCode> keysAfter;
        const char* shown;
    };
    const Row rows[] = {
        {"the first five, then a wait", {},
         "    1  1200 SP1ABC* 59  59  GD SSB 1\n"
         "    2  1200 SP2ABC* 59  59  GD SSB 1\n"
         "    3  1200 SP3ABC* 59  59  GD SSB 1\n"
         "    4  1200 SP4ABC* 59  59  GD SSB 1\n"
         "    5  1200 SP5ABC* 59  59  GD SSB 1"},
        {"a key clears the window and lists the rest", {KeySpace},
         "    6  1200 SP6ABC* 59  59  GD SSB 1\n"
         "    7  1200 SP7ABC* 59  59  GD SSB 1"},
        {"Esc at the stop clears the window and ends the list", {KeyEsc}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Contest(Hf, false, "", log);
        Type("ABC");
        Press(Ext(scan::AltP));
        for (KeyCode key : row.keysAfter) {
            Press(key);
        }
        RunUntilIdle();
        EXPECT_EQ(Rows(21, 25, 1, 61), row.shown);
    }
}

TEST_F(CallDatabaseTest, TheSwitchesTurnTheLookupAndThePrefixCheckOn) {
    // DB: the lookup runs from the next call on.
    Contest(Hf, false, DbLine("SP1ABC", "GD"));
    Type("DB\r");
    Type("SP1ABC\r");
    RunUntilIdle();
    EXPECT_TRUE(programState.databaseUse);
    EXPECT_EQ(logTable.Current().exchange, "GD");
    EXPECT_EQ(LookupRow(), " GD");

    // SPR: typing the third character lists the logged calls that contain the text, the
    // worked ones marked.
    const std::string log = RecordImage(Contact(1, "SP1ABC")) + RecordImage(Contact(2, "SP2XYZ")) +
                            RecordImage(Contact(3, "SP1XYZ"));
    Contest(Hf, false, "", log);
    Type("SPR\r");
    Type("SP");
    RunUntilIdle();
    EXPECT_TRUE(programState.partialCheck);
    EXPECT_EQ(Rows(21, 25, 1, 61), "\nSSB\nCW\nFM"); // the duplicate window stays
    Contest(Hf, false, "", log);
    Type("SPR\r");
    Type("SP1");
    RunUntilIdle();
    EXPECT_EQ(Rows(21, 25, 1, 61), "  SP1ABC*\n  SP1XYZ*");
}
