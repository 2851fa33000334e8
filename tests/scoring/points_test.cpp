#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scoring/duplicates.h"
#include "scoring/points.h"
#include "scoring_fixture.h"

namespace {

using PointsTest = ScoringTest;

// The worked counties of a band row, as one text "GD GA ".
std::string WorkedRow(int band) {
    std::string text;
    for (int i = 1; i <= 80 && !workedTable.rows[band][i].Empty(); ++i) {
        text += std::string(workedTable.rows[band][i].View()) + " ";
    }
    return text;
}

std::string BigSquares() {
    std::string text;
    for (int i = 1; i <= 160 && !workedTable.Entry(i).Empty(); ++i) {
        text += std::string(workedTable.Entry(i).View()) + " ";
    }
    return text;
}

} // namespace

TEST_F(PointsTest, PolishCallsByTheirFirstTwoCharacters) {
    struct Case {
        const char* call;
        bool polish;
    };
    const Case cases[] = {{"SP1ABC", true}, {"SQ9XYZ", true}, {"SN0ABC", true}, {"SO5A", true},
                          {"3Z6V", true},   {"SR7K", true},   {"HF0POL", true}, {"DL1ABC", false},
                          {"S5", false},    {"P", false},     {"", false},      {"sp1abc", false},
                          {"DL/SP1ABC", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(IsPolishCall(c.call), c.polish);
    }
}

TEST_F(PointsTest, HfContactsAtEntry) {
    LoadSmallCountyFile();
    struct Case {
        const char* name;
        std::uint8_t band;
        const char* call;
        const char* exchange;
        int points;
        const char* storedExchange;
        const char* row1; // counties worked on 80 m afterwards
    };
    const Case cases[] = {
        {"a county", 1, "SP1ABC", "GD", 1, "GD", "GD "},
        {"a county with a suffix", 1, "SP1ABC", "GD/M", 2, "GD/M", "GD "},
        {"a three-letter code is no county", 1, "SP1ABC", "GDX", 1, "GDX", ""},
        {"an unknown county", 1, "SQ2XYZ", "ZZ", 1, "ZZ", ""},
        {"a slash not third counts 1", 1, "SP1ABC", "G/D", 1, "G/D", ""},
        {"a foreign serial is padded", 2, "DL1ABC", "7", 1, "007", ""},
        {"a foreign serial of two digits", 1, "OK1ABC", "42", 1, "042", ""},
        {"a foreign serial of three digits stays", 1, "OK1ABC", "123", 1, "123", ""},
        // The county rules hold for every call, as loading and re-scoring apply them.
        {"a foreign station's county code counts", 1, "DL1ABC", "GD", 1, "GD", "GD "},
        {"a foreign station's code that is no county", 1, "DL1ABC", "ZZ", 1, "ZZ", ""},
        {"a Polish maritime mobile", 1, "SP1ABC/MM", "5", 2, "005", ""},
        // Only a serial of digits is padded: a county code stays one.
        {"a Polish maritime mobile's county", 1, "SP9MM/MM", "KR", 2, "KR", "KR "},
        {"a foreign maritime mobile", 1, "DL1ABC/MM", "5", 1, "005", ""},
        {"a listed special station", 1, "SN0ABC", "GA", 3, "GA", "GA "},
        {"a listed station with a foreign prefix", 1, "DR0XYZ", "12", 5, "012", ""},
        {"a listed maritime mobile scores 2", 2, "SN1MM/MM", "3", 2, "003", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWorkedTable();
        programState.currentBand = c.band;
        QsoRecord& record = NewLine(BandNames[c.band], c.call, c.exchange, "C");
        EXPECT_TRUE(ScoreContact(record));
        EXPECT_EQ(record.Points(), c.points);
        EXPECT_EQ(record.exchange, c.storedExchange);
        EXPECT_EQ(WorkedRow(1), c.band == 1 ? c.row1 : "");
        EXPECT_EQ(WorkedRow(2), c.band == 2 ? c.row1 : "");
    }
}

TEST_F(PointsTest, TheLastListedEntryOfASpecialStationWins) {
    WriteCountyFile({"[ZNAKISPEC]", "SN0ABC        3", "SN0ABC        4"});
    LoadCountyFile();
    programState.currentBand = 1;
    QsoRecord& record = NewLine("80 ", "SN0ABC", "GD", "S");
    ASSERT_TRUE(ScoreContact(record));
    EXPECT_EQ(record.Points(), 4);
}

TEST_F(PointsTest, VhfContactsScoreTheirDistanceAndRegisterTheBigSquare) {
    SetOwnLocator("JO90AA");
    programState.currentBand = 3;
    QsoRecord& record = NewLine("2  ", "SP2ABC", "12JO90BB", "C");
    ASSERT_TRUE(ScoreContact(record));
    EXPECT_EQ(record.exchange, "012JO90BB");
    EXPECT_EQ(record.Points(), 7);
    EXPECT_EQ(BigSquares(), "JO90 ");
    EXPECT_EQ(multiplierCount, 1);

    QsoRecord& far = NewLine("2  ", "SP9ABC", "001KO02MJ", "F");
    ASSERT_TRUE(ScoreContact(far));
    EXPECT_EQ(far.Points(), 337);
    EXPECT_EQ(BigSquares(), "JO90 KO02 ");
}

TEST_F(PointsTest, VhfExchangeWithoutALocatorIsRefused) {
    SetOwnLocator("JO90AA");
    programState.currentBand = 3;
    QsoRecord& record = NewLine("2  ", "SP2ABC", "12JO90", "C");
    record.SetPoints(33);
    EXPECT_FALSE(ScoreContact(record));
    EXPECT_EQ(record.exchange, "12JO90"); // as typed, for the field to correct
    EXPECT_EQ(record.Points(), 33);
    EXPECT_EQ(multiplierCount, 0);
}

TEST_F(PointsTest, LoadedRecordsAreScoredByTheirOwnBand) {
    LoadSmallCountyFile();
    SetOwnLocator("JO90AA");
    programState.currentBand = 3; // whatever is in force, each record counts by its band
    QsoRecord& hf = Log("40 ", "SP1ABC", "GD/P", "C", 0);
    ScoreLoadedRecord(hf);
    EXPECT_EQ(hf.Points(), 2);
    EXPECT_EQ(WorkedRow(2), "GD ");

    QsoRecord& vhf = Log("2  ", "SP2ABC", "012KO02MJ", "C", 0);
    ScoreLoadedRecord(vhf);
    EXPECT_EQ(vhf.Points(), 337);
    // Counties and big squares share the table: the square went to the first list entry.
    EXPECT_EQ(workedTable.Entry(1), "KO02");
    EXPECT_EQ(workedTable.rows[2][1], "GD");
    EXPECT_EQ(multiplierCount, 2);

    QsoRecord& noLocator = Log("2  ", "SP3ABC", "000012345", "C", 250);
    ScoreLoadedRecord(noLocator);
    EXPECT_EQ(noLocator.Points(), 250); // keeps its stored points
    EXPECT_EQ(multiplierCount, 2);
}

// A contact scores the same whichever path scored it: at entry, when the log is loaded, and
// when the whole log is scored again.
TEST_F(PointsTest, EveryPathScoresAContactAlike) {
    LoadSmallCountyFile();
    struct Case {
        const char* name;
        const char* band;
        const char* call;
        const char* exchange;
        int points;
    };
    const Case cases[] = {
        {"a county", "80 ", "SP1ABC", "GD", 1},
        {"a county with a suffix", "40 ", "SQ1ABC", "GA/P", 2},
        {"a foreign station", "80 ", "DL1ABC", "007", 1},
        {"a foreign station sending a county code", "40 ", "OK1ABC", "KR", 1},
        {"a listed station with a foreign prefix", "80 ", "DR0XYZ", "012", 5},
        {"a listed Polish station", "40 ", "SN0ABC", "GD", 3},
        {"a Polish maritime mobile", "80 ", "SP2XX/MM", "005", 2},
        {"a foreign maritime mobile", "40 ", "DL2XX/MM", "005", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programState.currentBand = BandCodeOf(c.band);
        QsoRecord& entered = NewLine(c.band, c.call, c.exchange, "S");
        ASSERT_TRUE(ScoreContact(entered));
        EXPECT_EQ(entered.Points(), c.points);
        Log(c.band, c.call, c.exchange, "S", -1); // any stored value
        ScoreLoadedRecord(logTable.Record(logTable.newIndex - 1));
        EXPECT_EQ(logTable.Record(logTable.newIndex - 1).Points(), c.points);
    }
    // Re-scoring the log gives every line the same points once more.
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        logTable.Record(i).SetPoints(-1);
    }
    RescoreLog();
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        SCOPED_TRACE(cases[i - 1].name);
        EXPECT_EQ(logTable.Record(i).Points(), cases[i - 1].points);
    }
}

TEST_F(PointsTest, ReloadingKeepsADuplicateAtZero) {
    LoadSmallCountyFile();
    // Stored as the entry loop left them: the repeats with 0 points.
    Log("80 ", "SP1ABC/P", "GD", "C", 1);
    Log("80 ", "SP1ABC", "KR", "C", 0);   // the same station, mode and band: a duplicate
    Log("40 ", "SP1ABC", "GD", "C", 1);   // another band: not one
    Log("80 ", "SP1ABC", "GD", "S", 1);   // another mode: not one
    Log("80 ", "DL/SP1ABC", "GD", "C", 1); // another call once normalised
    Log("80 ", "SP1ABC/MM", "GA", "C", 0); // the same call once normalised
    const int expected[] = {1, 0, 1, 1, 1, 0};

    // Loading scores the records in file order.
    multiplierCount = 0;
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        logTable.current = static_cast<std::uint16_t>(i);
        ScoreLoadedRecord(logTable.Record(i));
    }
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(logTable.Record(i).Points(), expected[i - 1]);
    }
    // A duplicate registers no county: GD once on each band, neither KR nor GA.
    EXPECT_EQ(WorkedRow(1), "GD ");
    EXPECT_EQ(WorkedRow(2), "GD ");
    EXPECT_EQ(multiplierCount, 2);

    logTable.current = logTable.newIndex;
    RescoreLog();
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(logTable.Record(i).Points(), expected[i - 1]);
    }
    EXPECT_EQ(WorkedRow(1), "GD ");
    EXPECT_EQ(multiplierCount, 2);
}

TEST_F(PointsTest, ADuplicateAtEntryScoresNothingAndRegistersNothing) {
    LoadSmallCountyFile();
    SetOwnLocator("JO90AA");
    programState.dupeFlag = true;
    struct Case {
        const char* name;
        std::uint8_t band;
        const char* call;
        const char* exchange;
        const char* storedExchange;
    };
    const Case cases[] = {
        {"a Polish station with a new county", 1, "SP1ABC", "KR", "KR"},
        {"a listed special station", 2, "SN0ABC", "GA", "GA"},
        {"a foreign station, its serial padded", 1, "DL1ABC", "7", "007"},
        {"a Polish maritime mobile, padded", 1, "SP1ABC/MM", "5", "005"},
        {"on 2 m, a new big square", 3, "SP2ABC", "1KO02MJ", "001KO02MJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programState.currentBand = c.band;
        QsoRecord& record = NewLine(BandNames[c.band], c.call, c.exchange, "C");
        record.SetPoints(9);
        EXPECT_TRUE(ScoreContact(record));
        EXPECT_EQ(record.Points(), 0);
        EXPECT_EQ(record.exchange, c.storedExchange);
        EXPECT_EQ(multiplierCount, 0);
    }
    // A duplicate on 2 m still needs a locator.
    programState.currentBand = 3;
    QsoRecord& record = NewLine("2  ", "SP2ABC", "12JO90", "C");
    EXPECT_FALSE(ScoreContact(record));
}

TEST_F(PointsTest, ATwoMetreDuplicateRegistersNoBigSquareOnReload) {
    SetOwnLocator("JO90AA");
    Log("2  ", "SP2ABC", "001JO90BB", "C", 7);
    Log("2  ", "SP2ABC", "002KO02MJ", "C", 0);  // moved to a new square, still a duplicate
    Log("2  ", "SP2ABC/P", "003XXXXXX", "C", 5); // no locator: a duplicate all the same
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        logTable.current = static_cast<std::uint16_t>(i);
        ScoreLoadedRecord(logTable.Record(i));
    }
    EXPECT_EQ(logTable.Record(1).Points(), 7);
    EXPECT_EQ(logTable.Record(2).Points(), 0);
    EXPECT_EQ(logTable.Record(3).Points(), 0);
    EXPECT_EQ(BigSquares(), "JO90 ");
    logTable.current = logTable.newIndex;
    RescoreLog();
    EXPECT_EQ(logTable.Record(2).Points(), 0);
    EXPECT_EQ(BigSquares(), "JO90 ");
    EXPECT_EQ(multiplierCount, 1);
}

TEST_F(PointsTest, OnTwoMetresADuplicateIsTheSameCallAndMode) {
    SetOwnLocator("JO90AA");
    Log("2  ", "SP2ABC", "001JO90BB", "C", 7);
    Log("2  ", "SP2ABC", "002JO90BB", "F", 7); // another mode
    Log("2  ", "SP2ABC/P", "003JO90BB", "C", 0); // CW again
    RescoreLog();
    EXPECT_EQ(logTable.Record(1).Points(), 7);
    EXPECT_EQ(logTable.Record(2).Points(), 7);
    EXPECT_EQ(logTable.Record(3).Points(), 0);
    EXPECT_EQ(multiplierCount, 1);
}

TEST_F(PointsTest, RescoreRebuildsTheMultipliersFromTheWholeLog) {
    LoadSmallCountyFile();
    Log("80 ", "SP1ABC", "GD", "C");
    Log("80 ", "SP2ABC", "GA", "C");
    Log("40 ", "SP3ABC", "GD", "C");
    // Left over from before an edit: a county no line holds any longer.
    MarkWorkedCounty("KR", 1);
    multiplierCount = 9;
    RescoreLog();
    EXPECT_EQ(WorkedRow(1), "GD GA ");
    EXPECT_EQ(WorkedRow(2), "GD ");
    EXPECT_EQ(multiplierCount, 3);
}

TEST_F(PointsTest, RescoreChoosesTheRuleByEachRecordsBand) {
    LoadSmallCountyFile();
    SetOwnLocator("JO90AA");
    contestParams.category = "U"; // the category does not decide
    Log("80 ", "SP1ABC", "GD/M", "C", 0);
    Log("2  ", "SP2ABC", "001JO90BB", "C", 0);
    contestParams.category = "K";
    Log("2  ", "SP3ABC", "001KO02MJ", "C", 0);
    RescoreLog();
    EXPECT_EQ(logTable.Record(1).Points(), 2);
    EXPECT_EQ(logTable.Record(2).Points(), 7);
    EXPECT_EQ(logTable.Record(3).Points(), 337);
    EXPECT_EQ(programState.currentBand, 1); // the band in force is not changed
}

TEST_F(PointsTest, RescoreCountsOnlyLoggedLines) {
    LoadSmallCountyFile();
    Log("80 ", "SP1ABC", "GD", "C", 0);
    NewLine("80 ", "SP2ABC", "GA", "C"); // being typed: not a contact yet
    RescoreLog();
    EXPECT_EQ(logTable.Record(1).Points(), 1);
    EXPECT_EQ(logTable.Record(2).Points(), 0);
    EXPECT_EQ(WorkedRow(1), "GD ");
}

namespace {

// A log of 2000 contacts made from a few hundred stations, so that repeats are frequent: on
// all three bands and a band text of no band, in every mode and none, calls that compare
// alike once normalised (DL/, /P, /MM), counties, padded serials, locators and none.
void FillGeneratedLog(std::uint32_t seed) {
    std::mt19937 random(seed);
    const char* const bands[] = {"80 ", "40 ", "80 ", "40 ", "2  ", "20 "};
    const char* const modes[] = {"C", "S", "C", "F", ""};
    const char* const counties[] = {"GD", "GA", "KR", "GD/P", "ZZ", "G/D", "KRX"};
    const char* const locators[] = {"001JO90BB", "002KO02MJ", "003JO91AA", "00012XYZ"};
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        QsoRecord& record = logTable.Record(i);
        const auto station = static_cast<unsigned>(random() % 400);
        std::string call = (station % 3 == 0 ? "DL" : (station % 3 == 1 ? "SP" : "SQ")) +
                           std::to_string(station % 10) + static_cast<char>('A' + station / 10 % 26) +
                           static_cast<char>('A' + station / 260);
        switch (random() % 8) {
        case 0: call += "/P"; break;
        case 1: call = "DL/" + call; break;
        case 2: call += "/MM"; break;
        default: break;
        }
        if (station % 50 == 0) {
            call = "SN0ABC";
        }
        record.band = bands[random() % 6];
        record.mode = modes[random() % 5];
        record.call = call;
        record.exchange = record.band == "2  " ? locators[random() % 4]
                                               : (IsPolishCall(call) ? counties[random() % 7]
                                                                     : std::to_string(random() % 99));
        record.SetPoints(static_cast<int>(random() % 400));
    }
    logTable.newIndex = MaxLogRecords + 1;
}

// What the quadratic loading made of FillGeneratedLog(20261222).
constexpr long GoldenPoints = 101777;
constexpr int GoldenDuplicates = 382;
constexpr int GoldenMultipliers = 9;

struct LogTotals {
    long points = 0;
    int duplicates = 0; // records the rule calls duplicates
    int multipliers = 0;
};

} // namespace

// Loading scores each record against the records before it. The duplicate answer of the
// loading path (one look-up a record) and of re-scoring must be the rule's own quadratic
// answer for every record, and the totals those the loading gave before the look-up index:
// the figures below were taken from the quadratic loading on this same generated log.
TEST_F(PointsTest, ALoadedLogOf2000ContactsScoresAsTheQuadraticLoadingDid) {
    LoadSmallCountyFile();
    SetOwnLocator("JO90AA");
    FillGeneratedLog(20261222);
    std::vector<bool> ruleSays(MaxLogRecords + 1);
    int ruleDuplicates = 0;
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        ruleSays[i] = IsEarlierDuplicate(static_cast<std::uint16_t>(i));
        ruleDuplicates += ruleSays[i] ? 1 : 0;
    }

    multiplierCount = 0;
    LogTotals loaded;
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        logTable.current = static_cast<std::uint16_t>(i); // as the loading moves on
        ASSERT_EQ(IsLoadedDuplicate(static_cast<std::uint16_t>(i)), ruleSays[i]) << i;
        ScoreLoadedRecord(logTable.Record(i));
        loaded.points += logTable.Record(i).Points();
    }
    loaded.duplicates = ruleDuplicates;
    loaded.multipliers = multiplierCount;

    std::vector<std::int16_t> loadedPoints;
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        loadedPoints.push_back(logTable.Record(i).Points());
    }
    logTable.current = logTable.newIndex;
    RescoreLog();
    PrepareDuplicateScan(MaxLogRecords);
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        ASSERT_EQ(IsPreparedDuplicate(static_cast<std::uint16_t>(i)), ruleSays[i]) << i;
        ASSERT_EQ(logTable.Record(i).Points(), loadedPoints[i - 1]) << i;
    }
    EXPECT_EQ(multiplierCount, loaded.multipliers) << "re-scoring finds the same multipliers";

    EXPECT_EQ(loaded.points, GoldenPoints);
    EXPECT_EQ(loaded.duplicates, GoldenDuplicates);
    EXPECT_EQ(loaded.multipliers, GoldenMultipliers);
}
