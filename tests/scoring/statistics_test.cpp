/*
 * Fills a log in memory with contacts of known mode and points, sets the globals the panel is
 * worked out from (band, mode, multiplier count, working ticks), calls RefreshStatistics and reads
 * the drawn panel back from the test screen. Text is compared row by row, the highlight through
 * the colour attributes, and a few sums through globals the call leaves behind, such as modePoints
 * and odx. The records and globals must be in place before the call, which takes the index of the
 * new line and a flag, 1 to leave that line out. On 80 m the score is points times multipliers, on
 * 2 m points plus 500 for each multiplier.
 */
#include <gtest/gtest.h>

#include "platform/terminal/text_output.h"
#include "keyer/morse_engine.h"
#include "scoring/statistics.h"
#include "scoring_fixture.h"

using platform::test::AttributeAt;
using platform::test::RowText;
using platform::test::ScreenText;

namespace {

class StatisticsTest : public ScoringTest {
protected:
    // The base set-up resets the program and gives the log table its records, so it runs first.
    // workTicks is a global that the tests overwrite; zeroing it keeps one test's working time out
    // of the next one's rate.
    void SetUp() override {
        ScoringTest::SetUp();
        workTicks = 0;
    }
};

// The panel as text, rows 2..23 of columns 62..80.
std::string Panel() { return ScreenText(2, 23, 62, 80); }

// A row of the panel (1-based within it), trailing blanks kept.
std::string PanelRow(int row) { return RowText(row + 1, 62, 80); }

// 18 cells, one short of the panel's 19: it matches Panel(), whose rows carry no trailing blanks,
// while a comparison with PanelRow() has to add the last blank.
const std::string Rule = " ═════════════════";

// The shift binds tighter than the mask, so this takes bits 4 to 6 and drops bit 7: 3Fh gives 3
// (cyan), 6Fh gives 6 (brown).
int Background(int column, int row) { return AttributeAt(column, row) >> 4 & 7; }

} // namespace

TEST_F(StatisticsTest, AnHfLogWithItsMultipliers) {
    programState.currentBand = 1;
    programState.currentMode = 2;
    contestParams.sentReport = "KR";
    // Four SSB contacts worth 1 + 1 + 2 + 2 = 6 points; with the six CW contacts of 1 point below,
    // both modes have equal points but different counts, so swapped columns would show.
    for (int points : {1, 1, 2, 2}) {
        Log("80 ", "SP1SSB", "GD", "S", points);
    }
    for (int i = 0; i < 6; ++i) {
        Log("80 ", "SP1CW", "GD", "C", 1);
    }
    multiplierCount = 7;
    // An hour is 65535 ticks, so this is 1.0681 hours: 10 contacts give a rate of 9.4, and the
    // 4465 ticks left over make 4 whole minutes.
    workTicks = 70000;
    // newIndex is 11 here, the empty line after the ten logged; the 1 keeps it out of the sums.
    // The score is then 12 points x 7 multipliers = 84.
    RefreshStatistics(logTable.newIndex, 1);

    const std::string expected = Rule + "\n"
                                        "     STATYSTYKA\n"
                                        " ═════ POW KR ════\n"
                                        " EMISJA  QSO  PKT\n"
                                        " -----------------\n"
                                        "  SSB     4     6\n"
                                        "  CW      6     6\n"
                                        "  FM     --   --\n"
                                        " -----------------\n"
                                        " RAZEM   10    12\n" +
                                 Rule + "\n"
                                        "  ODX(km)     ---\n"
                                        "  QSOs/godz   9.4\n" +
                                 Rule + "\n"
                                        "  MNOZNIKI      7\n" +
                                 Rule + "\n"
                                        "  WYNIK        84\n" +
                                 Rule + "\n"
                                        " EFEKT. CZAS PRACY\n"
                                        "   1 GODZ  4 MIN\n" +
                                 Rule + "\n"
                                        " BAZA DANYCH  WYL";
    EXPECT_EQ(Panel(), expected);
    EXPECT_EQ(modePoints[1], 6);
    EXPECT_EQ(modePoints[2], 6);
    EXPECT_EQ(modeCount[1], 4);
    EXPECT_EQ(modeCount[2], 6);
    // The greatest points of a single contact are kept even on 80 m, where the ODX row shows
    // dashes instead of the figure.
    EXPECT_EQ(odx, 2);

    // The row of the mode in force is highlighted over 17 cells from column 2: its cells are
    // toggled with 50h, which turns the cyan background brown.
    EXPECT_EQ(Background(62, 8), 3);
    // Panel row n is screen row n + 1, so CW, the panel's row 7, is checked on screen row 8, with
    // SSB above it on 7 and FM below it on 9.
    for (int column = 63; column <= 79; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(Background(column, 8), 6);
    }
    EXPECT_EQ(Background(80, 8), 3);
    EXPECT_EQ(AttributeAt(65, 8), 0x3F ^ 0x50); // a letter of "CW"
    EXPECT_EQ(AttributeAt(63, 8), 0x37 ^ 0x50); // a blank cleared before the colour was set
    EXPECT_EQ(Background(63, 7), 3);
    EXPECT_EQ(Background(63, 9), 3);
}

TEST_F(StatisticsTest, ATwoMetreLogWithItsBonus) {
    programState.currentBand = 3;
    programState.currentMode = 3;
    contestParams.locator = "JO90AA";
    // On 2 m the points differ from contact to contact, and the largest, 500, is what the ODX row
    // must show; 500 + 400 makes the 900 of the CW row.
    Log("2  ", "SP1AAA", "001JO91AA", "C", 500);
    Log("2  ", "SP1BBB", "002JO92AA", "C", 400);
    Log("2  ", "SP1CCC", "003JO93AA", "F", 334);
    // The bonus is 3 x 500 = 1500, added to the 1234 points rather than multiplied: 2734.
    multiplierCount = 3;
    workTicks = 1000;
    RefreshStatistics(logTable.newIndex, 1);

    EXPECT_EQ(PanelRow(3), " ═════ JO90AA ════ ");
    EXPECT_EQ(PanelRow(6), "  SSB     0     0  ");
    EXPECT_EQ(PanelRow(7), "  CW      2   900  ");
    EXPECT_EQ(PanelRow(8), "  FM      1   334  ");
    EXPECT_EQ(PanelRow(10), " RAZEM    3  1234  ");
    EXPECT_EQ(PanelRow(12), "  ODX(km)     500  ");
    EXPECT_EQ(PanelRow(13), "  QSOs/godz     3  ");
    EXPECT_EQ(PanelRow(15), "  BONUS(3)   1500  ");
    EXPECT_EQ(PanelRow(17), "  WYNIK      2734  ");
    EXPECT_EQ(PanelRow(20), "   0 GODZ  0 MIN   ");
    EXPECT_EQ(Background(63, 9), 6); // FM in force
    EXPECT_EQ(Background(63, 8), 3);
}

TEST_F(StatisticsTest, AnEmptyLogAtStartUp) {
    programState.currentBand = 1;
    // newIndex is 1 and that line is left out, so no record is counted. The rate and the score
    // must come out as plain zeros, with no working time to divide by.
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(PanelRow(6), "  SSB     0     0  ");
    EXPECT_EQ(PanelRow(10), " RAZEM    0     0  ");
    EXPECT_EQ(PanelRow(13), "  QSOs/godz     0  ");
    EXPECT_EQ(PanelRow(15), "  MNOZNIKI      0  ");
    EXPECT_EQ(PanelRow(17), "  WYNIK         0  ");
    EXPECT_EQ(odx, 0);
    EXPECT_EQ(Background(63, 7), 6); // SSB in force
}

TEST_F(StatisticsTest, HeaderAndModeRowsFollowTheBand) {
    contestParams.sentReport = "GD";
    contestParams.locator = "KO02MJ";
    struct Case {
        const char* name;
        std::uint8_t band;
        const char* header;
        const char* fmRow;
        const char* odxRow;
    };
    // The log stays empty and only the band changes between rows. 80 m shows the county from
    // sentReport, the other two bands the locator; FM and ODX have figures on 2 m alone and dashes
    // elsewhere.
    const Case cases[] = {
        {"80 m", 1, " ═════ POW GD ════ ", "  FM     --   --   ", "  ODX(km)     ---  "},
        {"40 m", 2, " ═════ KO02MJ ════ ", "  FM     --   --   ", "  ODX(km)     ---  "},
        {"2 m", 3, " ═════ KO02MJ ════ ", "  FM      0     0  ", "  ODX(km)       0  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programState.currentBand = c.band;
        RefreshStatistics(logTable.newIndex, 1);
        EXPECT_EQ(PanelRow(3), c.header);
        EXPECT_EQ(PanelRow(8), c.fmRow);
        EXPECT_EQ(PanelRow(12), c.odxRow);
    }
}

TEST_F(StatisticsTest, WorkingTimeAndRate) {
    programState.currentBand = 1;
    for (int i = 0; i < 10; ++i) {
        Log("80 ", "SP1ABC", "GD", "C", 1);
    }
    struct Case {
        const char* name;
        std::int32_t ticks;
        const char* timeRow;
        const char* rateRow;
    };
    // Up to and including 65535 ticks the rate is the bare count, without a decimal; above that it
    // is the count divided by the hours, to one decimal. 131070 ticks are two hours, so 10
    // contacts give 5.0. Minutes are cut, not rounded: 30000 ticks are 27.5 minutes and show as
    // 27.
    const Case cases[] = {
        {"under an hour", 30000, "   0 GODZ 27 MIN   ", "  QSOs/godz    10  "},
        {"65535 exactly: the count, no quotient", 65535, "   1 GODZ  0 MIN   ",
         "  QSOs/godz    10  "},
        {"70000: 10 / 1.0681", 70000, "   1 GODZ  4 MIN   ", "  QSOs/godz   9.4  "},
        {"two hours", 131070, "   2 GODZ  0 MIN   ", "  QSOs/godz   5.0  "},
        {"about twenty hours", 1310700, "  20 GODZ  0 MIN   ", "  QSOs/godz   0.5  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workTicks = c.ticks;
        RefreshStatistics(logTable.newIndex, 1);
        EXPECT_EQ(PanelRow(20), c.timeRow);
        EXPECT_EQ(PanelRow(13), c.rateRow);
    }
}

TEST_F(StatisticsTest, TheLineJustFinishedCountsWhenNotExcluded) {
    programState.currentBand = 1;
    Log("80 ", "SP1ABC", "GD", "C", 1);
    Log("80 ", "SP2ABC", "GD", "C", 1);
    // The new line 3 has just been finished and stored; newIndex has not moved on.
    QsoRecord& finished = NewLine("80 ", "SP3ABC", "GA/P", "C");
    finished.SetPoints(2);
    RefreshStatistics(logTable.newIndex, 0);
    EXPECT_EQ(PanelRow(10), " RAZEM    3     4  ");
    EXPECT_EQ(PanelRow(7), "  CW      3     4  ");
    EXPECT_EQ(PanelRow(13), "  QSOs/godz     3  ");
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(PanelRow(10), " RAZEM    2     2  ");
}

TEST_F(StatisticsTest, ADuplicateCountsAsAContactWithoutPoints) {
    programState.currentBand = 1;
    Log("80 ", "SP1ABC", "GD", "C", 1);
    // Zero points mark the duplicate: the count goes to 2, the points stay at 1, and the score is
    // 1 x 1.
    Log("80 ", "SP1ABC", "GD", "C", 0);
    multiplierCount = 1;
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(PanelRow(7), "  CW      2     1  ");
    EXPECT_EQ(PanelRow(17), "  WYNIK         1  ");
}

TEST_F(StatisticsTest, ARecordOfNoKnownModeIsInNoModeRow) {
    programState.currentBand = 1;
    // The total row counts this record but not its 5 points, because its points are those gathered
    // under the known modes: 2 contacts, 1 point.
    Log("80 ", "SP1ABC", "GD", "X", 5);
    Log("80 ", "SP2ABC", "GD", "C", 1);
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(PanelRow(6), "  SSB     0     0  ");
    EXPECT_EQ(PanelRow(7), "  CW      1     1  ");
    EXPECT_EQ(PanelRow(10), " RAZEM    2     1  ");
}

TEST_F(StatisticsTest, TheDatabaseFigure) {
    programState.currentBand = 1;
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(PanelRow(22), " BAZA DANYCH  WYL  ");
    // Only this switch changes between the two calls: off, the row reads WYL, and on, it shows a
    // number, 0 here.
    programState.databaseUse = true;
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(PanelRow(22), " BAZA DANYCH    0  ");
}

TEST_F(StatisticsTest, NumbersRunOverTheirWidth) {
    programState.currentBand = 3;
    // 8 x 15000 = 120000 has six digits; the points normally end at the row's 17th cell, and these
    // run on to the 19th, the last one.
    for (int i = 0; i < 8; ++i) {
        Log("2  ", "SP1ABC", "001JO91AA", "C", 15000);
    }
    multiplierCount = 20;
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(PanelRow(7), "  CW      8  120000");
    // The second digit of the multiplier count lengthens the label by a cell, yet the figure still
    // ends at the 17th.
    EXPECT_EQ(PanelRow(15), "  BONUS(20) 10000  ");
    EXPECT_EQ(PanelRow(17), "  WYNIK     130000 ");
    EXPECT_EQ(odx, 15000);
}

// A 2 m log of a few thousand kilometres a contact reaches seven digits: the figures move
// left to stay on their row instead of wrapping their last digit into the next one.
TEST_F(StatisticsTest, LongFiguresStayOnTheirRow) {
    programState.currentBand = 3;
    // Half the contacts are CW and half FM, so both mode rows and the total (2 x 1234500 =
    // 2469000) reach seven digits in a single drawing.
    for (int i = 0; i < 200; ++i) {
        Log("2  ", "SP1ABC", "001JO91AA", i < 100 ? "C" : "F", 12345);
    }
    multiplierCount = 2;
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(PanelRow(7), "  CW   100  1234500"); // 100 x 12345, up to the edge
    EXPECT_EQ(PanelRow(8), "  FM   100  1234500");
    EXPECT_EQ(PanelRow(10), " RAZEM 200  2469000");
    // A digit wrapped from the total would land in the first cell of the rule below it, so the
    // rule is checked too, and likewise the one below the score.
    EXPECT_EQ(PanelRow(11), Rule + " ");
    EXPECT_EQ(PanelRow(17), "  WYNIK     2470000"); // + 2 x 500
    EXPECT_EQ(PanelRow(18), Rule + " ");
}

TEST_F(StatisticsTest, TheOutputReturnsToTheLogWindowAndItsCursor) {
    // Any window, colour and cursor other than the panel's own will do, as long as all are set
    // before the call. SetWindow counts from 1 and CurrentWindow from 0, hence the 1, 8, 59, 18
    // expected below.
    platform::SetWindow(2, 9, 60, 19);
    platform::SetTextBackground(2);
    platform::SetTextColor(15);
    platform::GoTo(14, 5);
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::WhereX(), 14);
    EXPECT_EQ(platform::WhereY(), 5);
    // Background 2 in the high four bits and text colour 15 in the low ones make 2Fh.
    EXPECT_EQ(platform::TextAttribute(), 0x2F);
    // Only the statistics column was drawn.
    EXPECT_EQ(AttributeAt(61, 2), 0x07);
    // Cells just left of, above and below the panel must keep the screen's 07h, while its bottom
    // right corner, 80 and 23, must be cyan.
    EXPECT_EQ(AttributeAt(62, 1), 0x07);
    EXPECT_EQ(Background(80, 23), 3);
    EXPECT_EQ(AttributeAt(80, 24), 0x07);
}
