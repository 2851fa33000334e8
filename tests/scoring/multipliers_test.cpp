/*
 * Checks how the county file becomes a table, how worked counties and big squares are counted as
 * multipliers, and how both are shown on screen. A typical test writes the file, loads it into the
 * shared county table, marks or scores codes, and then reads the tables, the multiplier count or
 * the text on the screen. Loading also empties the table of worked multipliers, so marks have to
 * come after it. To look at an open dialog, a test lets the key script run out: the wait for a key
 * throws, the dialog stays open, and the test must close it itself.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "console/dialog.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"
#include "scoring/points.h"
#include "scoring_fixture.h"

using platform::test::AttributeAt;
using platform::test::KeyScriptExhausted;
using platform::test::RowText;

namespace {

using MultipliersTest = ScoringTest;

// County lines "Cnn County nn" for n = first..last, the code being two letters.
std::vector<std::string> CountyLines(int first, int last) {
    std::vector<std::string> lines;
    for (int n = first; n <= last; ++n) {
        char line[32];
        // Counting from n - 1 in base 26 gives a different code for each number: 1 is AA, 12 is
        // AL, 27 is BA.
        std::snprintf(line, sizeof line, "%c%c County %02d", 'A' + (n - 1) / 26, 'A' + (n - 1) % 26,
                      n);
        lines.emplace_back(line);
    }
    return lines;
}

// Must use the same arithmetic as CountyLines, because the tests find a county's place in the
// table by its code.
std::string CodeOf(int n) {
    return {static_cast<char>('A' + (n - 1) / 26), static_cast<char>('A' + (n - 1) % 26)};
}

// Runs the county list until the key script ends, which leaves it open on screen.
void ShowListUntilScriptEnds() {
    // The exception skips the list's own closing, so the caller has to close sharedDialogSlot
    // before it opens another dialog or ends.
    EXPECT_THROW(ShowCountyList(), KeyScriptExhausted);
}

// The code shown on the first line of the open county list.
std::string FirstListedCode() { return RowText(3, 56, 57); }

} // namespace

TEST_F(MultipliersTest, TheFiveLineFileOfCountiesAndASpecialStation) {
    WriteCountyFile({"[MNOZNIKI]", "GD Gdansk*", "GA Gdynia", "[ZNAKISPEC]", "SN0ABC        3"});
    LoadCountyFile();
    EXPECT_EQ(countyTable.countyCount, 2);
    EXPECT_EQ(countyTable.counties[1].code, "GD");
    // The asterisk stays in the stored name. It is the county list that leaves it out and shows
    // the entry in another colour.
    EXPECT_EQ(countyTable.counties[1].name, "Gdansk*");
    EXPECT_EQ(countyTable.counties[2].code, "GA");
    EXPECT_EQ(countyTable.counties[2].name, "Gdynia");
    // Entries count from 1, and the one after the last county has an empty code.
    EXPECT_TRUE(countyTable.counties[3].code.Empty());
    ASSERT_EQ(countyTable.specialCount, 1);
    EXPECT_EQ(countyTable.specials[1].call, "SN0ABC");
    EXPECT_EQ(countyTable.specials[1].points, 3);
}

TEST_F(MultipliersTest, LinesOfTheFileAndWhatTheyBecome) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int countyCount;
        const char* firstCode;
        const char* firstName;
        int specialCount;
        const char* firstSpecial;
        int firstPoints;
    };
    // Points are read from column 15 alone, and the columns before it, without their blanks, make
    // the call. In "SN0ABC 3" the digit stands in column 8, so it joins the call as SN0ABC3 and
    // the points are 0. A county's name starts in column 4 and keeps 19 characters, so "Nowy Dwor
    // Mazowiecki*" loses its last letter and its asterisk too.
    const Case cases[] = {
        {"a special line of fifteen characters", {"[ZNAKISPEC]", "SN0ABC        3"}, 0, "", "",
         1, "SN0ABC", 3},
        {"a special line with the digit too early",
         {"[ZNAKISPEC]", "SN0ABC 3"}, 0, "", "", 1, "SN0ABC3", 0},
        {"a special line with no digit in column 15",
         {"[ZNAKISPEC]", "SN0ABC        X"}, 0, "", "", 1, "SN0ABC", 0},
        {"blanks inside a special call are removed",
         {"[ZNAKISPEC]", "SN 0 ABC      9"}, 0, "", "", 1, "SN0ABC", 9},
        {"a comment does not switch sections",
         {"[MNOZNIKI]", "#[ZNAKISPEC]", "GD Gdansk"}, 1, "GD", "Gdansk", 0, "", 0},
        {"a comment is no county", {"[MNOZNIKI]", "# GD Gdansk", "GA Gdynia"}, 1, "GA", "Gdynia",
         0, "", 0},
        {"lines before the first header are ignored",
         {"GD Gdansk", "[MNOZNIKI]", "GA Gdynia"}, 1, "GA", "Gdynia", 0, "", 0},
        {"a header anywhere in the line", {"xx [MNOZNIKI] xx", "GA Gdynia"}, 1, "GA", "Gdynia", 0,
         "", 0},
        {"a header beyond the 30th character is not read",
         {std::string(30, ' ') + "[MNOZNIKI]", "GA Gdynia"}, 0, "", "", 0, "", 0},
        {"the name is cut to 19 characters",
         {"[MNOZNIKI]", "NM Nowy Dwor Mazowiecki*"}, 1, "NM", "Nowy Dwor Mazowieck", 0, "", 0},
        {"a repeated section appends",
         {"[MNOZNIKI]", "GD Gdansk", "[ZNAKISPEC]", "SN0ABC        3", "[MNOZNIKI]",
          "GA Gdynia"},
         2, "GD", "Gdansk", 1, "SN0ABC", 3},
        {"a line with [M in the county section is skipped",
         {"[MNOZNIKI]", "[M]", "GD Gdansk"}, 1, "GD", "Gdansk", 0, "", 0},
        {"a short line is stored as read", {"[MNOZNIKI]", "G"}, 1, "G", "", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tables outlive a row, so they are emptied before the next one. Otherwise a first
        // entry expected to be empty could still hold the county or station of an earlier row.
        ResetMultipliers();
        WriteCountyFile(c.lines);
        LoadCountyFile();
        EXPECT_EQ(countyTable.countyCount, c.countyCount);
        EXPECT_EQ(countyTable.counties[1].code, c.firstCode);
        EXPECT_EQ(countyTable.counties[1].name, c.firstName);
        EXPECT_EQ(countyTable.specialCount, c.specialCount);
        EXPECT_EQ(countyTable.specials[1].call, c.firstSpecial);
        EXPECT_EQ(countyTable.specials[1].points, c.firstPoints);
    }
}

TEST_F(MultipliersTest, ABlankCountyLineEndsTheCountiesThatCount) {
    std::vector<std::string> lines = {"[MNOZNIKI]"};
    for (const std::string& line : CountyLines(1, 10)) {
        lines.push_back(line);
    }
    lines.emplace_back("");
    // Number 11 is left out because the blank line takes its place. Entry 12 therefore still has
    // the code of number 12, and the count is 10 + 1 + 3 = 14.
    for (const std::string& line : CountyLines(12, 14)) {
        lines.push_back(line);
    }
    WriteCountyFile(lines);
    LoadCountyFile();
    EXPECT_EQ(countyTable.countyCount, 14);
    EXPECT_TRUE(countyTable.counties[11].code.Empty());
    EXPECT_EQ(countyTable.counties[12].code, CodeOf(12));

    std::int16_t points = 0;
    // AJ stands before the blank line, so it is found and becomes a multiplier.
    ScoreCounty(CodeOf(10), 1, points);
    EXPECT_EQ(multiplierCount, 1);
    ScoreCounty(CodeOf(12), 1, points); // listed, but after the blank line
    EXPECT_EQ(points, 1);
    EXPECT_EQ(multiplierCount, 1);

    // The list shows the blank entry as " - ".
    pc.keyboard.Press(KeyDown);
    // The Down key moves nothing here, since 14 entries fit the 22 lines of the list. Entry n
    // therefore stays on screen row n + 2: the blank one on row 13 and AL on row 14.
    ShowListUntilScriptEnds();
    EXPECT_EQ(RowText(13, 54, 60), "   -   ");
    EXPECT_EQ(RowText(14, 54, 60), "  AL - ");
    CloseDialog(sharedDialogSlot);
}

TEST_F(MultipliersTest, TablesStopAtTheirLimits) {
    std::vector<std::string> lines = {"[MNOZNIKI]"};
    for (const std::string& line : CountyLines(1, 85)) {
        lines.push_back(line);
    }
    lines.emplace_back("[ZNAKISPEC]");
    for (int n = 1; n <= 55; ++n) {
        char line[32];
        // Five characters of call and nine blanks put the digit in column 15, where the points are
        // read.
        std::snprintf(line, sizeof line, "SN%02dX         %d", n, n % 10);
        lines.emplace_back(line);
    }
    WriteCountyFile(lines);
    LoadCountyFile();
    // The five counties too many are dropped without ending the reading: the special stations
    // after them are still loaded, up to their own limit of 50.
    EXPECT_EQ(countyTable.countyCount, 80);
    EXPECT_EQ(countyTable.counties[80].code, CodeOf(80));
    EXPECT_EQ(countyTable.specialCount, 50);
    EXPECT_EQ(countyTable.specials[50].call, "SN50X");

    // Big squares beyond the 160th are not registered.
    for (int n = 0; n < 170; ++n) {
        // The digits of n become two letters and a digit, so all 170 squares differ. For n = 159
        // they give B, F and 9, which makes BF90 the 160th and last square registered.
        const std::string square = {static_cast<char>('A' + n / 100 % 18),
                                    static_cast<char>('A' + n / 10 % 10),
                                    static_cast<char>('0' + n % 10), '0'};
        MarkBigSquare(square);
    }
    EXPECT_EQ(multiplierCount, 160);
    EXPECT_EQ(workedTable.Entry(160), "BF90");

    // Every county worked on both bands fills both rows and no more.
    ClearWorkedTable();
    // 80 counties on 2 bands make 160, the same total the squares reached. The table was cleared
    // first because the squares had filled it.
    for (int n = 1; n <= 80; ++n) {
        MarkWorkedCounty(CodeOf(n), 1);
        MarkWorkedCounty(CodeOf(n), 2);
    }
    MarkWorkedCounty("ZZ", 1);
    EXPECT_EQ(multiplierCount, 160);
}

TEST_F(MultipliersTest, ACountyCountsOncePerBand) {
    LoadSmallCountyFile();
    MarkWorkedCounty("GD", 1);
    MarkWorkedCounty("GD", 1);
    EXPECT_EQ(multiplierCount, 1);
    MarkWorkedCounty("GD", 2);
    EXPECT_EQ(multiplierCount, 2);
    MarkWorkedCounty("GA", 1);
    EXPECT_EQ(multiplierCount, 3);
    // The first index is the band and the second the place in order of working, both from 1. The
    // count runs over both bands together.
    EXPECT_EQ(workedTable.rows[1][1], "GD");
    EXPECT_EQ(workedTable.rows[1][2], "GA");
    EXPECT_EQ(workedTable.rows[2][1], "GD");
    // Counties have rows for bands 1 and 2 only, 80 m and 40 m. Band 3 is 2 m, where big squares
    // count instead.
    MarkWorkedCounty("KR", 3); // no such band
    EXPECT_EQ(multiplierCount, 3);
}

TEST_F(MultipliersTest, BigSquaresAreTheFirstFourCharacters) {
    MarkBigSquare("JO90AB");
    // The last two characters differ, but both locators lie in JO90, so the second adds nothing.
    MarkBigSquare("JO90XX");
    EXPECT_EQ(multiplierCount, 1);
    MarkBigSquare("JO91AA");
    EXPECT_EQ(multiplierCount, 2);
    EXPECT_EQ(workedTable.Entry(1), "JO90");
    EXPECT_EQ(workedTable.Entry(2), "JO91");
}

TEST_F(MultipliersTest, LoadingEmptiesTheWorkedTable) {
    // The square is marked before the load on purpose: whatever was worked earlier is lost when
    // the county file is read.
    MarkBigSquare("JO90");
    LoadSmallCountyFile();
    EXPECT_TRUE(workedTable.Entry(1).Empty());
}

TEST_F(MultipliersTest, AMissingFileIsARuntimeError) {
    // No county file has been written. The fixture turns the end of the program into an exception,
    // so the test can go on to read the message.
    EXPECT_THROW(LoadCountyFile(), platform::test::ProgramExit);
    EXPECT_EQ(pc.program.RuntimeErrorMessage(), "Runtime error 2");
}

TEST_F(MultipliersTest, TheCountyListHighlightsMarkedNames) {
    WriteCountyFile({"[MNOZNIKI]", "GD Gdansk*", "GA Gdynia", "[ZNAKISPEC]", "SN0ABC        3"});
    LoadCountyFile();
    platform::SetTextBackground(2);
    platform::SetTextColor(15);
    ShowListUntilScriptEnds();
    EXPECT_EQ(RowText(2, 53, 77), "╔══════ MNOZNIKI ═══════╗");
    EXPECT_EQ(RowText(3, 54, 76), "  GD - Gdansk          ");
    EXPECT_EQ(RowText(4, 54, 76), "  GA - Gdynia          ");
    EXPECT_EQ(RowText(5, 54, 76), "   -                   ");
    // All 22 lines, rows 3 to 24, are drawn even for two counties; those without a county show
    // just the dash.
    EXPECT_EQ(RowText(24, 54, 76), "   -                   ");
    // The low four bits of an attribute are the text colour: 14 for the county marked with an
    // asterisk, 15 for the plain one. Column 56 is the first letter of the code, so the code is
    // coloured along with the name.
    EXPECT_EQ(AttributeAt(56, 3) & 0x0F, 14);
    EXPECT_EQ(AttributeAt(56, 4) & 0x0F, 15);
    EXPECT_TRUE(platform::CursorHidden());
    CloseDialog(sharedDialogSlot);
}

TEST_F(MultipliersTest, TheCountyListClosesOnEscAndRestoresTheScreenAndCursor) {
    LoadSmallCountyFile();
    const std::string before = RowText(3, 53, 77);
    programState.insertMode = true;
    pc.keyboard.Press({'x', KeyF(1), KeyEsc});
    ShowCountyList();
    EXPECT_EQ(RowText(3, 53, 77), before);
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{0, 31}));

    programState.insertMode = false;
    pc.keyboard.Press(KeyEsc);
    ShowCountyList();
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{30, 31}));
}

TEST_F(MultipliersTest, TheCountyListWithTenCountiesDoesNotMove) {
    std::vector<std::string> lines = {"[MNOZNIKI]"};
    for (const std::string& line : CountyLines(1, 10)) {
        lines.push_back(line);
    }
    WriteCountyFile(lines);
    LoadCountyFile();
    // Ten counties fit on one page, so the first must stay on top. The last key is a Page Down,
    // which no later key could undo if it did scroll.
    pc.keyboard.Press({KeyDown, KeyPgDn, KeyUp, KeyPgUp, KeyPgDn});
    ShowListUntilScriptEnds();
    EXPECT_EQ(FirstListedCode(), CodeOf(1));
    CloseDialog(sharedDialogSlot);
}

TEST_F(MultipliersTest, TheCountyListScrollsWithinItsCounties) {
    std::vector<std::string> lines = {"[MNOZNIKI]"};
    for (const std::string& line : CountyLines(1, 50)) {
        lines.push_back(line);
    }
    WriteCountyFile(lines);
    LoadCountyFile();
    struct Step {
        const char* name;
        KeyCode key;
        int top;
    };
    // A page is 22 lines, so with 50 counties the top line can reach 50 - 22 + 1 = 29. Page Down
    // goes from 2 to 24, and then stops at 29 instead of 46. Page Up goes from 29 to 7, and then
    // stops at 1.
    const Step steps[] = {
        {"up at the start", KeyUp, 1},
        {"down", KeyDown, 2},
        {"page down", KeyPgDn, 24},
        {"page down to the last page", KeyPgDn, 29},
        {"down at the last page", KeyDown, 29},
        {"page up", KeyPgUp, 7},
        {"page up to the start", KeyPgUp, 1},
    };
    std::vector<KeyCode> keys;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Every step opens a new list, which starts at the top again. The keys of all earlier
        // steps are therefore kept and replayed before the new one.
        keys.push_back(step.key);
        pc.keyboard.Clear();
        for (KeyCode key : keys) {
            pc.keyboard.Press(key);
        }
        ShowListUntilScriptEnds();
        EXPECT_EQ(FirstListedCode(), CodeOf(step.top));
        CloseDialog(sharedDialogSlot);
    }
    // The last line of the last page is county 50.
    pc.keyboard.Press({KeyPgDn, KeyPgDn});
    // The top line goes from 1 to 23 and then to its limit of 29, so row 24, 21 lines below the
    // top, shows county 50.
    ShowListUntilScriptEnds();
    EXPECT_EQ(RowText(24, 56, 57), CodeOf(50));
    CloseDialog(sharedDialogSlot);
}

TEST_F(MultipliersTest, OneCountyIsShownInADialogSizedToIt) {
    WriteCountyFile({"[MNOZNIKI]", "GD Gdansk*", "GA Gdynia"});
    LoadCountyFile();
    const std::string before = RowText(23, 1, 80);
    pc.keyboard.Press('q'); // any key closes it
    ShowCounty("GD");
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    EXPECT_EQ(RowText(23, 1, 80), before);

    // Caught open: the dialog runs from column 20 to column 39.
    EXPECT_THROW(ShowCounty("GD"), KeyScriptExhausted);
    EXPECT_EQ(RowText(22, 19, 41), " ╔══════════════════╗  ");
    // The width follows the name: seven characters of "Gdansk*" and 13 for the code, dash, blanks
    // and frame make 20 columns. Unlike the list, this dialog shows the asterisk.
    EXPECT_EQ(RowText(23, 20, 39), "║  GD  -  Gdansk*  ║");
    EXPECT_EQ(RowText(24, 20, 39), "╚══════════════════╝");
    CloseDialog(sharedDialogSlot);
}

TEST_F(MultipliersTest, AnUnknownCountyShowsNothing) {
    LoadSmallCountyFile();
    const std::string before = platform::test::ScreenText();
    // No key is queued, so a dialog waiting for one would throw here. The test passing therefore
    // shows that none was opened.
    ShowCounty("ZZ"); // reads no key
    // One letter does not find a county whose code begins with it.
    ShowCounty("G");
    EXPECT_EQ(platform::test::ScreenText(), before);

    ResetMultipliers(); // no counties at all
    ShowCounty("GD");
    EXPECT_EQ(platform::test::ScreenText(), before);
}

TEST_F(MultipliersTest, TheWorkedMultipliersOfTheBandInForce) {
    LoadSmallCountyFile();
    MarkWorkedCounty("GD", 1);
    MarkWorkedCounty("KR", 1);
    MarkWorkedCounty("GA", 2);
    programState.currentBand = 1;
    pc.keyboard.Type("abc"); // waiting keys are discarded
    ShowWorkedMultipliers();
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    EXPECT_EQ(RowText(21, 1, 20), "MNOZNIKI (80 m)     ");
    // multiplierCount is 3, so three entries of the 80 m row are written, the third empty.
    EXPECT_EQ(RowText(22, 1, 20), "GD  KR              ");
    // The high four bits are the background and the low four the text colour: blue on light grey
    // for the title, red on light grey for the entries.
    EXPECT_EQ(AttributeAt(1, 21), 0x71);
    EXPECT_EQ(AttributeAt(1, 22), 0x74);
    EXPECT_EQ(AttributeAt(60, 25), 0x77); // cleared before the text colour is set
    // The window and the colours of normal work must be in force again afterwards, white on green,
    // or later output would land in the multiplier area.
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::TextAttribute(), 0x2F);

    programState.currentBand = 2;
    ShowWorkedMultipliers();
    EXPECT_EQ(RowText(21, 1, 20), "MNOZNIKI (40 m)     ");
    // GD and KR from the first call are gone, so the area is cleared before the other band is
    // written. Each county code takes four columns.
    EXPECT_EQ(RowText(22, 1, 20), "GA                  ");
}

TEST_F(MultipliersTest, TheWorkedBigSquaresOnTwoMetres) {
    programState.currentBand = 3;
    MarkBigSquare("JO90AB");
    MarkBigSquare("KO02MJ");
    ShowWorkedMultipliers();
    EXPECT_EQ(RowText(21, 1, 20), "MNOZNIKI (2  m)     ");
    // Squares take five columns each, four characters and a blank, and stand in the order they
    // were worked.
    EXPECT_EQ(RowText(22, 1, 20), "JO90 KO02           ");
}
