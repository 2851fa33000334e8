#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log_table.h"
#include "core/logging_fixture.h"
#include "reports/cabrillo.h"
#include "reports/contest_summary.h"
#include "reports/summary_page.h"
#include "reports/summary_run.h"
#include "scoring/statistics.h"

using logging_test::Contact;
using logging_test::RecordImage;
using platform::test::RowText;

namespace {

// The claimed score of the Cabrillo header, written from the same loaded log.
long CabrilloClaimedScore(platform::test::TestPlatform& pc) {
    WriteCabrillo(100, LenStr<20>("op@example.org"));
    const std::string cabrillo = pc.files.ReadFile("TEST.CBR");
    const std::string label = "\r\nCLAIMED-SCORE: ";
    const std::size_t at = cabrillo.find(label);
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? -1 : std::stol(cabrillo.substr(at + label.size()));
}

// A figure of the statistics column: the number at the end of row r of the panel.
long PanelFigure(int row) {
    const std::string text = RowText(row + 1, 62, 80);
    const std::size_t end = text.find_last_of("0123456789");
    const std::size_t start = text.find_last_not_of("0123456789", end);
    return std::stol(text.substr(start + 1, end - start));
}

struct PanelFigures {
    long contacts;
    long points;
    long multipliersOrBonus;
    long score;
};

// RAZEM's two numbers, MNOZNIKI or BONUS, and WYNIK, as the screen shows them.
PanelFigures ShownFigures() {
    const std::string razem = RowText(11, 62, 80);
    PanelFigures figures{};
    figures.contacts = std::stol(razem.substr(7, 5));
    figures.points = PanelFigure(10);
    figures.multipliersOrBonus = PanelFigure(15);
    figures.score = PanelFigure(17);
    return figures;
}

} // namespace

class SummaryTest : public LoggingTest {
protected:
    // The summary of the contest TEST as `talmir --summary TEST` makes it, on the same files.
    ContestSummary Summarise() {
        Restart();
        pc.program.SetArguments({"TEST"});
        try {
            text_ = RunSummary();
        } catch (const platform::test::ProgramExit& exit) {
            ADD_FAILURE() << "the summary ended with exit code " << exit.exitCode;
        }
        return ComputeSummary();
    }
    std::string text_;
};

TEST_F(SummaryTest, TheFiguresOfAnHfLogAreThoseTheProgramShows) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    LogContact("SP1ABC", "GD");
    LogContact("SP2XYZ", "KR");
    LogContact("SP2XYZ", "KR");    // a duplicate
    LogContact("DL1ABC", "7");     // a foreign station, 1 point
    LogContact("SN0TEST", "GD");   // a special station, 3 points
    LogContact("SP3AAA", "GD/M");  // 2 points, county GD again
    Press(logging_test::Ext(scan::AltF1 + 3)); // to 40 m
    LogContact("SP1ABC", "GD");    // GD again, a new multiplier on 40 m
    RunUntilIdle();
    const PanelFigures shown = ShownFigures();
    const std::string logBefore = LogBytes();
    const std::string parBefore = pc.files.ReadFile("TEST.PAR");

    const ContestSummary summary = Summarise();
    // By hand: 1 + 1 + 0 (the duplicate) + 1 + 3 + 2 + 1 = 9 points; GD and KR on 80 m and GD
    // on 40 m are 3 multipliers; 9 x 3 = 27.
    EXPECT_EQ(summary.total.points, 9);
    EXPECT_EQ(summary.multipliers, 3);
    EXPECT_EQ(summary.claimedScore, 27);
    EXPECT_EQ(summary.total.contacts, static_cast<unsigned>(shown.contacts));
    EXPECT_EQ(summary.total.points, shown.points);
    EXPECT_EQ(summary.multipliers, shown.multipliersOrBonus);
    EXPECT_EQ(summary.claimedScore, shown.score);
    EXPECT_EQ(summary.claimedScore, CabrilloClaimedScore(pc));
    EXPECT_EQ(summary.total.contacts, 7U);
    EXPECT_EQ(summary.total.duplicates, 1U);
    EXPECT_EQ(summary.byBand[1].contacts, 6U);
    EXPECT_EQ(summary.byBand[2].contacts, 1U);
    ASSERT_EQ(summary.duplicates.size(), 1U);
    EXPECT_EQ(summary.duplicates[0].index, 3);
    EXPECT_EQ(summary.duplicates[0].call.View(), "SP2XYZ");
    // The county grid: GD on both bands, KR on 80 m only.
    ASSERT_EQ(summary.counties.size(), 2U);
    EXPECT_TRUE(summary.counties[0].worked80 && summary.counties[0].worked40);
    EXPECT_TRUE(summary.counties[1].worked80);
    EXPECT_FALSE(summary.counties[1].worked40);

    // Nothing of the contest was written; only the page was added.
    EXPECT_EQ(LogBytes(), logBefore);
    EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), parBefore);
    const std::string page = pc.files.ReadFile("TEST.HTML");
    EXPECT_NE(page.find("WYNIK <span class=\"en\">(claimed score)</span></th><td class=\"score\">" +
                        std::to_string(shown.score) + "</td>"),
              std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(text_.find("claimed score " + std::to_string(shown.score) + "\n"), std::string::npos);
    EXPECT_LT(std::count(text_.begin(), text_.end(), '\n'), 25);
}

TEST_F(SummaryTest, TheFiguresOfA2mLogAreThoseTheProgramShows) {
    pc.files.WriteFile("TEST.PAR", ParamFile("UKF"));
    LogContact("SP1ABC", "1KO02MJ");
    LogContact("SP2XYZ", "2JO91AA");
    LogContact("SP3QQQ", "3KO02AA"); // the same big square as the first
    LogContact("SP2XYZ", "4JO91AA"); // a duplicate
    RunUntilIdle();
    const PanelFigures shown = ShownFigures();

    const ContestSummary summary = Summarise();
    // By hand, from JO90AB (50.0625 N, 0.125 E; subsquare centres, km per radian 6377.02,
    // the fraction cut off): KO02MJ 333 km, JO91AA 106 km, KO02AA 259 km, the duplicate 0;
    // 698 points and the big squares KO02 and JO91: 698 + 2 x 500 = 1698.
    EXPECT_EQ(summary.total.points, 698);
    EXPECT_EQ(summary.claimedScore, 1698);
    EXPECT_TRUE(summary.vhf);
    EXPECT_EQ(summary.total.contacts, static_cast<unsigned>(shown.contacts));
    EXPECT_EQ(summary.total.points, shown.points);
    EXPECT_EQ(500L * summary.multipliers, shown.multipliersOrBonus);
    EXPECT_EQ(summary.claimedScore, shown.score);
    EXPECT_EQ(summary.claimedScore, CabrilloClaimedScore(pc));
    EXPECT_EQ(summary.multipliers, 2);
    EXPECT_EQ(summary.total.duplicates, 1U);
    EXPECT_EQ(summary.distancesKm.size(), 3U);
    EXPECT_EQ(summary.odxKm, odx);
    EXPECT_EQ(summary.odxCall.View(), "SP1ABC");
    EXPECT_EQ(summary.odxLocator.View(), "KO02MJ");
    ASSERT_TRUE(summary.ownSquareValid);
    EXPECT_EQ(summary.ownSquare.square.View(), "JO90");
    ASSERT_EQ(summary.squares.size(), 2U);
    EXPECT_EQ(summary.squares[0].square.View(), "KO02");
    // KO02 is one square east (J9 to K0) and two squares north of JO90.
    EXPECT_EQ(summary.squares[0].column - summary.ownSquare.column, 1);
    EXPECT_EQ(summary.squares[0].row - summary.ownSquare.row, 2);
    EXPECT_TRUE(summary.counties.empty() || !summary.counties[0].worked80);
    const std::string page = pc.files.ReadFile("TEST.HTML");
    EXPECT_NE(page.find("KO02MJ, " + std::to_string(summary.odxKm) + " km"), std::string::npos);
}

// A check log is scored on screen by its band: the summary shows those figures and
// sections, and the Cabrillo header claims the same score. Reopened, a 2 m check log
// measures from the own locator: JO90AA to JO91AA is one degree due north, 111 km.
TEST_F(SummaryTest, TheFiguresOfACheckLogAreThoseTheProgramShows) {
    struct Row {
        const char* category;
        bool vhf;
        std::vector<std::pair<const char*, const char*>> contacts;
        long points;
        long score;
    };
    const Row rows[] = {
        {"DO KONTR.KF", false, {{"SP1ABC", "GD"}, {"SP2XYZ", "KR"}, {"SP3AAA", "GD/M"}}, 4, 8},
        {"DO KONTR.UKF", true, {{"SP1ABC", "1JO91AA"}, {"SP2XYZ", "2JO91AA"}}, 222, 722},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.category);
        FreshStart();
        std::string par = ParamFile(row.category);
        par.replace(par.find("JO90AB"), 6, "JO90AA");
        pc.files.WriteFile("TEST.PAR", par);
        for (const auto& [call, exchange] : row.contacts) {
            LogContact(call, exchange);
        }
        RunUntilIdle();
        const PanelFigures typed = ShownFigures();
        EXPECT_EQ(typed.points, row.points);
        EXPECT_EQ(typed.score, row.score);

        // Reopened: the screen shows the same figures.
        Restart();
        RunUntilIdle();
        const PanelFigures reopened = ShownFigures();
        EXPECT_EQ(reopened.points, row.points);
        EXPECT_EQ(reopened.score, row.score);

        const ContestSummary summary = Summarise();
        EXPECT_EQ(summary.vhf, row.vhf);
        EXPECT_EQ(summary.total.points, row.points);
        EXPECT_EQ(summary.claimedScore, row.score);
        EXPECT_EQ(CabrilloClaimedScore(pc), row.score);
        if (row.vhf) {
            EXPECT_EQ(summary.distancesKm, (std::vector<std::uint32_t>{111, 111}));
            EXPECT_EQ(summary.multipliers, 1);
        } else {
            EXPECT_TRUE(summary.distancesKm.empty());
            EXPECT_EQ(summary.multipliers, 2);
            ASSERT_GE(summary.counties.size(), 2U);
            EXPECT_TRUE(summary.counties[0].worked80);
        }
    }
}

TEST_F(SummaryTest, RateBucketsFollowTheClockAcrossHoursAndMidnight) {
    std::string log;
    struct Stamp {
        const char* date;
        const char* time;
        const char* band;
    };
    const Stamp stamps[] = {
        {"311226", "2350", "80 "}, {"311226", "2359", "40 "}, {"010127", "0000", "80 "},
        {"010127", "0009", "80 "}, {"010127", "0010", "80 "}, {"010127", "0059", "40 "},
        {"010127", "0100", "80 "}, {"010127", "0330", "80 "}, {"010127", "99XX", "80 "},
    };
    unsigned serial = 0;
    for (const Stamp& stamp : stamps) {
        ++serial;
        QsoRecord record = Contact(serial, "SP1A" + std::to_string(serial), "GD", stamp.band);
        record.date = stamp.date;
        record.time = stamp.time;
        log += RecordImage(record);
    }
    ExistingContest(log);
    const ContestSummary summary = Summarise();

    EXPECT_EQ(summary.total.contacts, 9U);
    EXPECT_EQ(summary.timedContacts, 8U); // the stamp 99XX is left out of the timeline
    // Ten-minute buckets from 23:50 on 31 December to 03:30 on 1 January.
    ASSERT_EQ(summary.tenMinutes.size(), 23U);
    EXPECT_EQ(StampText(summary.tenMinutes.front().startMinute), "2026-12-31 23:50");
    EXPECT_EQ(summary.tenMinutes[0].contacts[1], 1U);
    EXPECT_EQ(summary.tenMinutes[0].contacts[2], 1U);
    EXPECT_EQ(summary.tenMinutes[1].Total(), 2U); // 00:00 and 00:09
    EXPECT_EQ(summary.tenMinutes[2].Total(), 1U); // 00:10
    EXPECT_EQ(summary.tenMinutes[6].Total(), 1U); // 00:59
    EXPECT_EQ(summary.tenMinutes[7].Total(), 1U); // 01:00
    EXPECT_EQ(StampText(summary.tenMinutes.back().startMinute), "2027-01-01 03:30");
    // Hours: 23:00 (two), 00:00 (four), 01:00 (one), 02:00 (none), 03:00 (one).
    ASSERT_EQ(summary.hours.size(), 5U);
    const unsigned perHour[] = {2, 4, 1, 0, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(summary.hours[i].Total(), perHour[i]);
    }
    // The best ten minutes take 23:50..23:59 or 00:00..00:09 (two each, the earlier first);
    // the best hour is 23:50..00:49 with five.
    EXPECT_EQ(summary.best10.contacts, 2U);
    EXPECT_EQ(StampText(summary.best10.startMinute), "2026-12-31 23:50");
    EXPECT_EQ(summary.best60.contacts, 5U);
    EXPECT_EQ(StampText(summary.best60.startMinute), "2026-12-31 23:50");
}

TEST_F(SummaryTest, StampsAreCheckedAsCalendarDates) {
    struct Row {
        const char* date;
        const char* time;
        bool valid;
        const char* text;
    };
    const Row rows[] = {
        {"290224", "1200", true, "2024-02-29 12:00"}, {"290223", "1200", false, ""},
        {"311299", "2359", true, "2099-12-31 23:59"}, {"010100", "0000", true, "2000-01-01 00:00"},
        {"320126", "1200", false, ""},                {"011326", "1200", false, ""},
        {"010126", "2400", false, ""},                {"010126", "1260", false, ""},
        {"0101", "1200", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.date) + " " + row.time);
        std::int64_t minute = -1;
        EXPECT_EQ(ContactMinute(LenStr<6>(row.date), LenStr<4>(row.time), minute), row.valid);
        if (row.valid) {
            EXPECT_EQ(StampText(minute), row.text);
        }
    }
}

TEST_F(SummaryTest, AnEmptyLogGivesAPageThatSaysSo) {
    ExistingContest("");
    const ContestSummary summary = Summarise();
    EXPECT_EQ(summary.total.contacts, 0U);
    const std::string page = pc.files.ReadFile("TEST.HTML");
    EXPECT_NE(page.find("Log jest pusty"), std::string::npos);
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_NE(text_.find("The log is empty"), std::string::npos);
}

// Every contest that cannot be read ends with exit code 13 and a reason, and writes nothing.
TEST_F(SummaryTest, EveryContestThatCannotBeReadEndsWith13AndSaysWhy) {
    enum class Setup { None, NoLog, NoParams, NoCounties, CountiesEmpty, PathName, NoLogFile,
                       BadNumber, LogTooBig };
    struct Row {
        const char* name;
        Setup setup;
        const char* said;         // in the message after the end
        const char* runtimeError; // "Runtime error N" reported too, or empty
    };
    const Row rows[] = {
        {"no log", Setup::NoLog, "TEST.LOG (the contest's log) is not in", ""},
        {"no parameter file", Setup::NoParams, "TEST.PAR (the contest's parameter file)", ""},
        {"no county file", Setup::NoCounties, "POWIATY.DAT (the county file) is not in", ""},
        {"a county file without counties", Setup::CountiesEmpty,
         "POWIATY.DAT gives no county", ""},
        {"a path as the name", Setup::PathName, "\"../TEST\" is no contest name", ""},
        {"a file that is no log", Setup::NoLogFile, "TEST.LOG is no log: 2 of its 2 records",
         ""},
        {"a log larger than memory", Setup::LogTooBig,
         "TEST.LOG holds 2 contacts, but memory takes only 1", ""},
        // Last: the test's program keeps the report of a run-time error.
        {"a parameter file with a bad number", Setup::BadNumber,
         "the contest TEST cannot be read. Nothing was written.", "Runtime error 106"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        pc.files.WriteFile("POWIATY.DAT", logging_test::CountyFile);
        ExistingContest(RecordImage(Contact(1, "SP1ABC")) + RecordImage(Contact(2, "SP2ABC")));
        const std::string root = std::string(pc.files.Root()) + "/";
        const char* argument = "TEST";
        switch (row.setup) {
        case Setup::None: break;
        case Setup::NoLog: std::filesystem::remove(root + "TEST.LOG"); break;
        case Setup::NoParams: std::filesystem::remove(root + "TEST.PAR"); break;
        case Setup::NoCounties: std::filesystem::remove(root + "POWIATY.DAT"); break;
        case Setup::CountiesEmpty: pc.files.WriteFile("POWIATY.DAT", "[ZNAKISPEC]\r\n"); break;
        case Setup::PathName: argument = "../TEST"; break;
        case Setup::NoLogFile: pc.files.WriteFile("TEST.LOG", std::string(116, 'A')); break;
        case Setup::BadNumber: {
            std::string params = ParamFile();
            params.replace(params.find("744"), 3, "abc");
            pc.files.WriteFile("TEST.PAR", params);
            break;
        }
        case Setup::LogTooBig: break;
        }
        const std::vector<std::string> before = pc.files.Names();
        Restart();
        if (row.setup == Setup::LogTooBig) {
            pc.memory.SetLargestFreeBlock(100); // room for one record
        }
        pc.program.SetArguments({argument});
        int code = 0;
        try {
            RunSummary();
        } catch (const platform::test::ProgramExit& exit) {
            code = exit.exitCode;
        }
        EXPECT_EQ(code, SummaryFailedExitCode);
        EXPECT_EQ(pc.files.Names(), before) << "nothing is written";
        EXPECT_NE(pc.program.ExitMessage().find(row.said), std::string::npos)
            << pc.program.ExitMessage();
        EXPECT_EQ(pc.program.RuntimeErrorMessage(), row.runtimeError);
    }
}

// The summary only reads: a log that the program would repair (a damaged record, a record of
// zeros, bytes behind the last record) is repaired in memory; no backup is made, and the
// only file written is the page.
TEST_F(SummaryTest, ADamagedLogIsRepairedInMemoryOnly) {
    std::string log = RecordImage(Contact(1, "SP1ABC")) + RecordImage(Contact(2, "SP2ABC", "KR")) +
                      std::string(58, '\0') + RecordImage(Contact(3, "SP3ABC"));
    log[58 + 55] = 'Q'; // contact 2 has the mode "Q"
    log += std::string(20, '\x07');
    ExistingContest(log);
    const std::vector<std::string> before = pc.files.Names();
    const ContestSummary summary = Summarise();
    EXPECT_EQ(summary.total.contacts, 3U) << "the record of zeros is no contact";
    EXPECT_EQ(summary.byMode[1].contacts, 3U) << "the mode in force repairs the record";
    std::vector<std::string> expected = before;
    expected.push_back("TEST.HTML");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pc.files.Names(), expected);
    EXPECT_EQ(LogBytes(), log);
}

// A page that cannot be written ends with the run-time error of the write, which names the
// page; the temporary file is gone and an earlier page is whole.
TEST_F(SummaryTest, APageThatCannotBeWrittenIsNamedAndTheOldOneKept) {
    ExistingContest(RecordImage(Contact(1, "SP1ABC")));
    pc.files.WriteFile("TEST.HTML", "the page of an earlier run");
    const std::vector<std::string> before = pc.files.Names();
    Restart();
    pc.program.SetArguments({"TEST"});
    pc.files.FailNext(platform::FileOperation::Write, EFBIG);
    int code = 0;
    try {
        RunSummary();
    } catch (const platform::test::ProgramExit& exit) {
        code = exit.exitCode;
    }
    EXPECT_EQ(code, 101);
    EXPECT_EQ(pc.program.RuntimeErrorDetail(), "TEST.HTML: cannot write: File too large");
    EXPECT_NE(pc.program.ExitMessage().find("TEST.HTML could not be written"), std::string::npos);
    EXPECT_EQ(pc.files.Names(), before);
    EXPECT_EQ(pc.files.ReadFile("TEST.HTML"), "the page of an earlier run");
}

// One contact with a wrong date (the PC clock lost its setting) is not drawn: the charts
// cover the contest's own hours, and the contact is listed below them.
TEST_F(SummaryTest, AMisdatedContactIsListedAndTheChartsCoverTheContestsPeriod) {
    std::string log;
    for (unsigned i = 1; i <= 31; ++i) {
        QsoRecord record = Contact(i, "SP1A" + std::to_string(i));
        const unsigned minute = 12 * 60 + (i < 16 ? i - 1 : i - 2) * 4; // 12:00 .. 13:56
        char time[8];
        std::snprintf(time, sizeof time, "%02u%02u", minute / 60, minute % 60);
        record.time = time;
        if (i == 16) {
            record.date = "010100";
            record.time = "0000";
            record.call = "SP9OLD";
        }
        log += RecordImage(record);
    }
    ExistingContest(log);
    const ContestSummary summary = Summarise();
    EXPECT_EQ(summary.total.contacts, 31U);
    EXPECT_EQ(summary.timedContacts, 30U);
    EXPECT_EQ(StampText(summary.periodStart), "2026-12-21 12:00");
    EXPECT_EQ(StampText(summary.periodEnd), "2026-12-21 13:56");
    EXPECT_EQ(summary.tenMinutes.size(), 12U); // 12:00 to 13:50
    EXPECT_EQ(summary.hours.size(), 2U);
    ASSERT_EQ(summary.notDrawn.size(), 1U);
    EXPECT_EQ(summary.notDrawn[0].index, 16);
    EXPECT_EQ(summary.notDrawn[0].call.View(), "SP9OLD");
    const std::string page = pc.files.ReadFile("TEST.HTML");
    const std::size_t listed = page.find("POZA OKRESEM ZAWODOW");
    ASSERT_NE(listed, std::string::npos);
    EXPECT_NE(page.find("<td>16</td><td class=\"l\">SP9OLD</td>", listed), std::string::npos);
    EXPECT_NE(page.find("2000-01-01 00:00", listed), std::string::npos);
    EXPECT_NE(page.find("2026-12-21 12:00 &ndash; 2026-12-21 13:56"), std::string::npos);
    EXPECT_NE(text_.find("not drawn: 1 QSOs outside the contest's period"), std::string::npos);
}

// A full log whose every contact lies on a day of its own, years apart, and is a repeat of
// the first: the worst case for the page, which stays within the bound the README names.
TEST_F(SummaryTest, AFullLogGivesAPageOfBoundedSizeWhateverItsDates) {
    std::string log;
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        QsoRecord record = Contact(i, "SP1ABCDEFGHIJK");
        const unsigned day = i * 7; // one contact a week from 2000 on
        char date[8];
        std::snprintf(date, sizeof date, "%02u%02u%02u", 1 + day % 28, 1 + day / 28 % 12,
                      day / 336 % 100);
        record.date = date;
        log += RecordImage(record);
    }
    ExistingContest(log);
    const ContestSummary summary = Summarise();
    EXPECT_EQ(summary.total.contacts, MaxLogRecords);
    EXPECT_EQ(summary.timedContacts, 1U);
    EXPECT_EQ(summary.notDrawn.size(), MaxLogRecords - 1U);
    EXPECT_EQ(summary.duplicates.size(), MaxLogRecords - 1U);
    const std::string page = pc.files.ReadFile("TEST.HTML");
    std::printf("page of the full misdated log: %zu bytes\n", page.size());
    EXPECT_LE(page.size(), SummaryPageBoundBytes);
}

TEST_F(SummaryTest, TextOfTheProgramIsEscapedInThePage) {
    // Calls are shown in the list of duplicates.
    ExistingContest(RecordImage(Contact(1, "SP1<B>&")) + RecordImage(Contact(2, "SP1<B>&")));
    Summarise();
    const std::string page = pc.files.ReadFile("TEST.HTML");
    EXPECT_EQ(page.find("SP1<B>"), std::string::npos);
    EXPECT_NE(page.find("SP1&lt;B&gt;&amp;"), std::string::npos);
}

// The page lists what the check of the log finds, with the reasons DRUKUJLOG writes to
// NAME.CHK: here the busted calls and the county the county file lacks, one row a contact.
TEST_F(SummaryTest, ThePageListsTheSuspectContactsWithTheirReasons) {
    ExistingContest(RecordImage(Contact(1, "SP1ABC", "GD", "80 ", "S", "1200")) +
                    RecordImage(Contact(2, "SP1ABD", "GD", "80 ", "S", "1204")) +
                    RecordImage(Contact(3, "SP2KKK", "QQ", "80 ", "S", "1208")) +
                    RecordImage(Contact(4, "SP2KKL", "QQ", "80 ", "S", "1212")));
    const ContestSummary summary = Summarise();
    ASSERT_EQ(summary.suspects.size(), 3U);
    EXPECT_EQ(summary.suspects[0].contact.index, 2);
    EXPECT_EQ(summary.suspects[1].contact.index, 3);
    // A contact suspect in two ways is one row with both reasons.
    EXPECT_EQ(summary.suspects[2].contact.index, 4);
    EXPECT_EQ(summary.suspects[2].reasons,
              "podobny do SP2KKK (nr 3), ta sama wymiana; powiat QQ nieznany w POWIATY.DAT");
    const std::string page = pc.files.ReadFile("TEST.HTML");
    const std::size_t listed = page.find("PODEJRZANE QSO");
    ASSERT_NE(listed, std::string::npos);
    EXPECT_NE(page.find("<td>2</td><td class=\"l\">SP1ABD</td>", listed), std::string::npos);
    EXPECT_NE(page.find("podobny do SP1ABC (nr 1), ta sama wymiana", listed), std::string::npos);
    EXPECT_NE(page.find("powiat QQ nieznany w POWIATY.DAT", listed), std::string::npos);
}
