/*
 * Writes contest logs to TEST.CBR in Cabrillo versions 2.0 and 3.0 and checks the header lines,
 * the columns of the QSO lines and the claimed score. Tests fill the shared station, contest,
 * score and log data, then call WriteCabrillo or WriteCabrillo3 directly, or type answers for
 * CabrilloDialog, which asks for the missing data and writes the file itself. Mode points and the
 * multiplier count are set by hand because the claimed score is computed from them. Header lines
 * are checked by index, so one added or dropped line moves the indexes of those behind it. The
 * field and category converters are tested on their own as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/files/files.h"
#include "platform/terminal/keyboard.h"
#include "platform/test/screen_reader.h"
#include "core/contact_frequencies.h"
#include "reports/cabrillo.h"
#include "reports/cabrillo_categories.h"
#include "reports/cabrillo_fields.h"
#include "core/program_state.h"
#include "reports_fixture.h"
#include "scoring/multipliers.h"
#include "scoring/statistics.h"

using reports_test::Contact;
using reports_test::HfLog;
using reports_test::VhfLog;
using reports_test::Lines;

namespace {

// Sets no station by itself: each test calls HfStation() or VhfStation() first, and what it
// changes afterwards overrides that choice.
class CabrilloTest : public ReportsTest {
protected:
    // Fills in the answers the dialog would otherwise ask for. The two calls in operators are what
    // makes a 3.0 log MULTI-OP.
    static void Describe() {
        stationDescription.rig = "FT-1000";
        stationDescription.antenna = "DIPOL 2X20";
        stationDescription.operators = "SP9TAL SP9XYZ";
        stationDescription.club = "SP9KAT";
    }
    std::string File() const { return pc.files.ReadFile("TEST.CBR"); }

    // The QSO lines of the file written for the log in memory.
    std::vector<std::string> QsoLines() {
        // Power and address are fixed here, since they appear only in the header and this helper
        // returns no header lines.
        WriteCabrillo(100, "op@example.pl");
        std::vector<std::string> lines;
        for (const std::string& line : Lines(File())) {
            // rfind with position 0 can match only at the start of the line, so it works as a
            // prefix test.
            if (line.rfind("QSO:", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

} // namespace

TEST_F(CabrilloTest, AnHfLogIsWrittenLineByLineInItsColumns) {
    HfStation();
    Describe();
    for (const Contact& c : HfLog) {
        Add(c);
    }
    // The claimed score is (1 + 3) * 2 = 8. Counting the FM points too would give 22, so the 7
    // shows that they are left out.
    modePoints[1] = 1;
    modePoints[2] = 3;
    modePoints[3] = 7; // FM points are no part of an HF score
    multiplierCount = 2;
    WriteCabrillo(100, "op@example.pl");
    // In the 2.0 HF layout the exchange is set to the right in five columns ("   GD", "  KR/"),
    // and the number sent is the contact's own serial.
    const std::string expected =
        "START-OF-LOG: 2.0\r\n"
        "CALLSIGN: SP9TAL\r\n"
        "CATEGORY: KF\r\n"
        "PROVINCE : KR\r\n"
        "CLAIMED-SCORE: 8\r\n"
        "CLUB: SP9KAT\r\n"
        "CONTEST: TALMIR\r\n"
        "NAME: JAN KOWALSKI\r\n"
        "ADDRESS: UL. DLUGA 1, KRAKOW\r\n"
        "ADDRESS: \r\n"
        "OPERATORS: SP9TAL SP9XYZ\r\n"
        "E-MAIL: op@example.pl\r\n"
        "SOAPBOX: RIG:FT-1000\r\n"
        "SOAPBOX: PWR:100\r\n"
        "SOAPBOX: ANT:DIPOL 2X20\r\n"
        "SOAPBOX: SW:TALMIR ver 1.5\xE1\r\n"
        "QSO:  3500 PH 2026-12-21 0712 SP9TAL        59      1 SP1ABC        59     GD 0\r\n"
        "QSO:  7000 CW 2026-12-21 0715 SP9TAL        599     2 SQ2XYZ/P      579    KR 0\r\n"
        "QSO:  3500 CW 2026-12-22 0001 SP9TAL        599     3 SN0TEST       599   KR/ 0\r\n"
        "END-OF-LOG:\r\n";
    EXPECT_EQ(File(), expected);
}

TEST_F(CabrilloTest, AVhfLogHasTheLocatorLineAndTheExchangeAsStored) {
    VhfStation();
    Describe();
    for (const Contact& c : VhfLog) {
        Add(c);
    }
    // The VHF score adds the points of all three modes and 500 for each multiplier: 312 + 0 + 145
    // + 2 * 500 = 1457.
    modePoints[1] = 312;
    modePoints[2] = 0;
    modePoints[3] = 145;
    multiplierCount = 2; // two big squares: 500 each
    WriteCabrillo(25, "op@example.pl");
    // The six digits of 144000 take up the blank that follows "QSO:" on HF, so the mode starts in
    // the same column in both layouts.
    const std::string expected =
        "START-OF-LOG: 2.0\r\n"
        "CALLSIGN: SP9TAL\r\n"
        "LOCATOR : KO02MD\r\n"
        "CATEGORY: UKF\r\n"
        "PROVINCE : KR\r\n"
        "CLAIMED-SCORE: 1457\r\n"
        "CLUB: SP9KAT\r\n"
        "CONTEST: TALMIR\r\n"
        "NAME: JAN KOWALSKI\r\n"
        "ADDRESS: UL. DLUGA 1, KRAKOW\r\n"
        "ADDRESS: \r\n"
        "OPERATORS: SP9TAL SP9XYZ\r\n"
        "E-MAIL: op@example.pl\r\n"
        "SOAPBOX: RIG:FT-1000\r\n"
        "SOAPBOX: PWR:25\r\n"
        "SOAPBOX: ANT:DIPOL 2X20\r\n"
        "SOAPBOX: SW:TALMIR ver 1.5\xE1\r\n"
        "QSO:144000 PH 2026-12-21 1803 SP9TAL        59      1 SP5XYZ        59  003JO91QA 0\r\n"
        "QSO:144000 FM 2026-12-21 1810 SP9TAL        59      2 SQ5ABC/P      57  012KO12BC 0\r\n"
        "END-OF-LOG:\r\n";
    EXPECT_EQ(File(), expected);
}

TEST_F(CabrilloTest, AnEmptyLogGoesFromTheHeaderStraightToTheEnd) {
    HfStation();
    WriteCabrillo(5, "");
    const std::vector<std::string> lines = Lines(File());
    // Sixteen header lines and the end line. A UKF log would have one more, its LOCATOR line, and
    // the indexes below would no longer fit.
    ASSERT_EQ(lines.size(), 17U);
    EXPECT_EQ(lines[15], "SOAPBOX: SW:TALMIR ver 1.5\xE1");
    EXPECT_EQ(lines[16], "END-OF-LOG:");
    // Empty answers give empty texts after their labels.
    EXPECT_EQ(lines[5], "CLUB: ");
    EXPECT_EQ(lines[10], "OPERATORS: ");
    EXPECT_EQ(lines[11], "E-MAIL: ");
    EXPECT_EQ(lines[12], "SOAPBOX: RIG:");
}

// Each row writes a log of one contact and compares the whole line, blanks included, because the
// columns are the point of the test.
TEST_F(CabrilloTest, QsoLineEdgeCasesKeepTheColumns) {
    struct Row {
        const char* name;
        const char* category;
        Contact contact;
        const char* line;
    };
    // The long exchange shows the order of the steps: "123 45678" is cut to "123 4", then loses
    // its blank and is filled on the left to " 1234". Removing the blank first would have given
    // 12345. The category also matters: an ordinary HF log sets GD to the right, while a check log
    // writes the exchange as stored. An unknown band or mode leaves blanks as wide as its column,
    // so the fields behind it do not move.
    const Row rows[] = {
        {"a 14-character call is cut to 13", "KF NADMOR",
         {"   1", "211226", "0712", "80 ", "SP9ABCDEFGHIJK", "59 ", "59 ", "GD", "S"},
         "QSO:  3500 PH 2026-12-21 0712 SP9TAL        59      1 SP9ABCDEFGHIJ 59     GD 0"},
        {"blanks inside a call are removed", "KF NADMOR",
         {"   1", "211226", "0712", "80 ", "SP 1 ABC", "59 ", "59 ", "GD", "S"},
         "QSO:  3500 PH 2026-12-21 0712 SP9TAL        59      1 SP1ABC        59     GD 0"},
        {"a serial of three blanks and 7", "KF NADMOR",
         {"   7", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"},
         "QSO:  3500 PH 2026-12-21 0712 SP9TAL        59      7 SP1ABC        59     GD 0"},
        {"a long HF exchange keeps its first five characters", "KF QRP",
         {"  12", "211226", "0712", "40 ", "SP1ABC", "599", "599", "123 45678", "C"},
         "QSO:  7000 CW 2026-12-21 0712 SP9TAL        599    12 SP1ABC        599  1234 0"},
        {"a check log writes an HF contact with its frequency", "DO KONTR.KF",
         {"   1", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"},
         "QSO:  3500 PH 2026-12-21 0712 SP9TAL        59      1 SP1ABC        59  GD 0"},
        {"a check log writes a 2 m contact as 144000", "DO KONTR.UKF",
         {"   1", "211226", "0712", "2  ", "SP1ABC", "59 ", "59 ", "001KO02MD", "S"},
         "QSO:144000 PH 2026-12-21 0712 SP9TAL        59      1 SP1ABC        59  001KO02MD 0"},
        {"a band without a frequency gives five blanks", "KF NADMOR",
         {"   1", "211226", "0712", "6  ", "SP1ABC", "59 ", "59 ", "GD", "S"},
         "QSO:       PH 2026-12-21 0712 SP9TAL        59      1 SP1ABC        59     GD 0"},
        {"a mode without a Cabrillo text gives two blanks", "KF NADMOR",
         {"   1", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", "GD", "X"},
         "QSO:  3500    2026-12-21 0712 SP9TAL        59      1 SP1ABC        59     GD 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HfStation();
        // Replaces the category after the station is set up, so that the row's choice is the one
        // in force.
        contestParams.category = row.category;
        // Goes back to the first place of the log, otherwise the contacts of earlier rows would
        // add QSO lines.
        logTable.newIndex = 1;
        Add(row.contact);
        const std::vector<std::string> lines = QsoLines();
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_EQ(lines[0], row.line);
    }
}

TEST_F(CabrilloTest, TheCategoryChoosesTheHeaderAndTheScore) {
    struct Row {
        const char* category;
        const char* locatorLine; // nullptr: none
        const char* categoryLine;
        const char* score;
        std::uint8_t band; // the band in force
    };
    // Points 10 + 20 + 30, 4 multipliers. A check log claims what the statistics column
    // shows as WYNIK: on 80 m all points times the multipliers, on 2 m the points plus 500
    // a multiplier.
    const Row rows[] = {
        {"KF NADMOR", nullptr, "CATEGORY: KF", "CLAIMED-SCORE: 120", 1},
        {"KF POZOST", nullptr, "CATEGORY: KF", "CLAIMED-SCORE: 120", 1},
        {"UKF", "LOCATOR : KO02MD", "CATEGORY: UKF", "CLAIMED-SCORE: 2060", 3},
        {"DO KONTR.KF", nullptr, "CATEGORY: UKF", "CLAIMED-SCORE: 240", 1},
        {"DO KONTR.UKF", nullptr, "CATEGORY: UKF", "CLAIMED-SCORE: 2060", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.category);
        // Every row starts from the VHF station, so a locator is there even for the KF rows. That
        // shows the LOCATOR line depends on the category and not on whether a locator is known.
        VhfStation();
        contestParams.category = row.category;
        // A check log takes its way of scoring from the band in force, so the band has to be set
        // to suit the row.
        programState.currentBand = row.band;
        modePoints[1] = 10;
        modePoints[2] = 20;
        modePoints[3] = 30;
        multiplierCount = 4;
        WriteCabrillo(1, "");
        const std::vector<std::string> lines = Lines(File());
        // With a locator line the score is at index 5, the highest one read below.
        ASSERT_GE(lines.size(), 6U);
        std::size_t next = 2;
        if (row.locatorLine != nullptr) {
            EXPECT_EQ(lines[next++], row.locatorLine);
        }
        EXPECT_EQ(lines[next++], row.categoryLine);
        EXPECT_EQ(lines[next++], "PROVINCE : KR");
        EXPECT_EQ(lines[next], row.score);
    }
}

TEST(CabrilloFieldsTest, ConvertersFollowTheirTables) {
    struct Row {
        const char* band;
        const char* frequency;
    };
    // The band must have its full three characters: "80 " is found but "80" is not. Every text
    // found is five characters wide, which keeps the QSO column. "2  " gives nothing here, so the
    // 144000 of a 2 m line does not come from this table.
    const Row bands[] = {{"160", " 1800"}, {"1.8", " 1800"}, {"80 ", " 3500"}, {"3.5", " 3500"},
                         {"40 ", " 7000"}, {"7.0", " 7000"}, {"20 ", "14000"}, {"14 ", "14000"},
                         {"15 ", "21000"}, {"21 ", "21000"}, {"10 ", "28000"}, {"28 ", "28000"},
                         {"50 ", "50000"}, {"144", "144.0"}, {"432", "432.0"}, {"2  ", ""},
                         {"80", ""},       {"", ""}};
    for (const Row& row : bands) {
        SCOPED_TRACE(row.band);
        EXPECT_EQ(BandToFrequency(row.band), row.frequency);
    }
    EXPECT_EQ(ModeToCabrillo("S"), "PH");
    EXPECT_EQ(ModeToCabrillo("C"), "CW");
    EXPECT_EQ(ModeToCabrillo("F"), "FM");
    EXPECT_EQ(ModeToCabrillo(""), "");
    EXPECT_EQ(DateToCabrillo("120524"), "2024-05-12");
    // AdifDate differs here: it puts year 91 in the 1900s.
    EXPECT_EQ(DateToCabrillo("311299"), "2099-12-31"); // the century is always 20
    EXPECT_EQ(PadCall("SP1ABC"), "SP1ABC       ");
    // Calls are brought to exactly 13 characters, by cutting or by filling with blanks on the
    // right; blanks inside are removed, as the next check shows.
    EXPECT_EQ(PadCall("SP1ABCDEFGHIJ KL"), "SP1ABCDEFGHIJ");
    EXPECT_EQ(PadCall("S P1"), "SP1          ");
    EXPECT_EQ(PadNumber5("   7"), "    7");
    // A number that is too long keeps its first five digits, not its last.
    EXPECT_EQ(PadNumber5("123456"), "12345");
    EXPECT_EQ(PadNumber5(""), "     ");
}

// The questions come in the order rig, power, antenna, operators, club, e-mail. The header has its
// own order, so the answers are looked up by line and not in the order typed.
TEST_F(CabrilloTest, TheDialogAsksTheAnswersInOrderAndTheFileHoldsThem) {
    HfStation();
    Add(HfLog[0]);
    pc.keyboard.Type("IC-7300\r");
    pc.keyboard.Type("\r0\rABC\r 12X\r-5\r"); // refused four times, then -5
    pc.keyboard.Type("GP\rSP9TAL\rSP9KAT KLUB\rme@example.pl\r");
    CabrilloDialog();
    const std::vector<std::string> lines = Lines(File());
    // Sixteen header lines, one contact and the end line.
    ASSERT_EQ(lines.size(), 18U);
    EXPECT_EQ(lines[5], "CLUB: SP9KAT KLUB");
    EXPECT_EQ(lines[10], "OPERATORS: SP9TAL");
    EXPECT_EQ(lines[11], "E-MAIL: me@example.pl");
    EXPECT_EQ(lines[12], "SOAPBOX: RIG:IC-7300");
    // The power is an unsigned 16-bit number, so -5 passes the test for a number other than zero
    // and wraps round to 65536 - 5 = 65531.
    EXPECT_EQ(lines[13], "SOAPBOX: PWR:65531");
    EXPECT_EQ(lines[14], "SOAPBOX: ANT:GP");
    // No key left over proves that each refused answer took up one input and that no question was
    // skipped. The empty window stack shows that the dialog closed its window.
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    EXPECT_EQ(WindowStackCount(), 0);
}

TEST_F(CabrilloTest, ThePowerTakesOnlyANumberAndCutsTheAnswerToFour) {
    struct Row {
        const char* name;
        const char* typed;
        const char* line;
    };
    // In the refused cases the same question is asked again, so the typed text holds several
    // answers and only the last reaches the file.
    const Row rows[] = {
        {"a plain number", "100\r", "SOAPBOX: PWR:100"},
        {"five digits are cut to four", "12345\r", "SOAPBOX: PWR:1234"},
        {"hexadecimal", "$FF\r", "SOAPBOX: PWR:255"},
        {"an empty answer, then a number", "\r7\r", "SOAPBOX: PWR:7"},
        {"0 and -0 are refused", "0\r-0\r3\r", "SOAPBOX: PWR:3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HfStation();
        // Drops any keys left from the row before, which would otherwise answer this row's first
        // question.
        pc.keyboard.Clear();
        // An empty rig, to get to the power question.
        pc.keyboard.Type("\r");
        pc.keyboard.Type(row.typed);
        // Empty answers for antenna, operators, club and e-mail, which have no check and let the
        // dialog finish.
        pc.keyboard.Type("\r\r\r\r");
        CabrilloDialog();
        EXPECT_EQ(Lines(File())[13], row.line);
    }
}

TEST_F(CabrilloTest, TheDialogShowsItsLabelsAndTheDeclaration) {
    HfStation();
    pc.keyboard.Type("FT-1000\r");
    // Only the rig is answered, so the dialog stops at the power question with its window still on
    // the screen. If it ended without running out of keys there would be nothing to look at, hence
    // the ASSERT.
    ASSERT_TRUE(RunUntilKeysRunOut([] { CabrilloDialog(); }));
    using platform::test::AttributeAt;
    using platform::test::RowText;
    // The window's interior begins at screen column 16, row 7.
    EXPECT_EQ(RowText(6, 15, 65),
              "╔══════ D R U K   L O G U  C A B R I L L O ═══════╗");
    EXPECT_EQ(RowText(8, 20, 34), "OPIS URZADZENIA");
    // The answer begins at column 30 and the label MOC at column 46.
    EXPECT_EQ(RowText(9, 20, 60), "TX/RX :   FT-1000         MOC   :       W");
    EXPECT_EQ(RowText(10, 20, 26), "A N T :");
    EXPECT_EQ(RowText(11, 20, 32), "OPERATOR(zy):");
    EXPECT_EQ(RowText(12, 20, 25), "KLUB :");
    EXPECT_EQ(RowText(15, 18, 34), "PODAJ SWOJ EMAIL:");
    EXPECT_EQ(RowText(17, 16, 56), "   Niniejszym oswiadczam(y), ze praca w  ");
    EXPECT_EQ(RowText(20, 16, 45), "   oraz zasadami ham-spirit`u.");
    // Column first, then row, the other way round from RowText.
    EXPECT_EQ(AttributeAt(20, 8), 0x2F);  // white labels on the green of the log window
    EXPECT_EQ(AttributeAt(19, 17), 0x21); // the declaration in blue
    EXPECT_EQ(AttributeAt(15, 6), 11);    // frame attribute
}

// The rig's answer stops before the power's label: typed on, it neither covers "MOC" nor
// wraps into "A N T :"; the log gets what was seen.
TEST_F(CabrilloTest, ALongRigTextStaysClearOfTheLabelsBesideIt) {
    HfStation();
    pc.keyboard.Type("YAESU FT-1000MP MARK V FIELD\r");
    // This first run is stopped at the power question to look at the screen.
    ASSERT_TRUE(RunUntilKeysRunOut([] { CabrilloDialog(); }));
    using platform::test::RowText;
    // The field takes 14 characters, columns 30 to 43, which leaves two blanks before MOC.
    EXPECT_EQ(RowText(9, 20, 60), "TX/RX :   YAESU FT-1000M  MOC   :       W");
    EXPECT_EQ(RowText(10, 20, 26), "A N T :");
    pc.keyboard.Clear();
    // The second run answers everything, since the file is written only when the dialog comes to
    // its end.
    pc.keyboard.Type("YAESU FT-1000MP MARK V FIELD\r100\r\r\r\r\r");
    CabrilloDialog();
    EXPECT_EQ(Lines(File())[12], "SOAPBOX: RIG:YAESU FT-1000M");
}

TEST_F(CabrilloTest, AFailedWriteIsARuntimeErrorAndKeepsTheEarlierFile) {
    HfStation();
    Add(HfLog[0]);
    pc.files.WriteFile("TEST.CBR", "earlier log\r\n");
    // A full disk while writing ends the program with 101, the same code as a failed sync in the
    // ADIF export.
    pc.files.FailNext(platform::FileOperation::Write, ENOSPC);
    EXPECT_EQ(ExitCodeOf([] { WriteCabrillo(100, ""); }), 101);
    EXPECT_EQ(pc.program.RuntimeErrorMessage(), "Runtime error 101");
    EXPECT_EQ(File(), "earlier log\r\n");
    // Only the earlier file is there: nothing half written stays behind.
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{"TEST.CBR"}));

    // A file that cannot be created gives another code, 5, than one that cannot be written.
    pc.files.FailNext(platform::FileOperation::Create, EACCES);
    EXPECT_EQ(ExitCodeOf([] { WriteCabrillo(100, ""); }), 5);
    EXPECT_EQ(File(), "earlier log\r\n");
}

TEST_F(CabrilloTest, AKnownFrequencyGoesInTheColumnInKhz) {
    struct Row {
        const char* name;
        bool vhf;
        Contact contact;
        std::int64_t frequencyHz;
        const char* start; // the line up to the mode
    };
    // The kHz are cut and not rounded: 7025900 Hz gives 7025. A frequency of 0 means unknown and
    // falls back to the band's fixed value, 3500 or 144000.
    const Row rows[] = {
        {"80 m", false, {"   1", "211226", "0712", "80 ", "SP1ABC", "599", "599", "GD", "C"},
         3'512'000, "QSO:  3512 CW "},
        {"40 m, the Hz cut to kHz", false,
         {"   1", "211226", "0712", "40 ", "SP1ABC", "599", "599", "GD", "C"}, 7'025'900,
         "QSO:  7025 CW "},
        {"80 m unknown: the band edge", false,
         {"   1", "211226", "0712", "80 ", "SP1ABC", "599", "599", "GD", "C"}, 0,
         "QSO:  3500 CW "},
        {"2 m fills the VHF column", true,
         {"   1", "211226", "1803", "2  ", "SP5XYZ", "59 ", "59 ", "003JO91QA", "S"},
         144'300'000, "QSO:144300 PH "},
        {"2 m unknown", true,
         {"   1", "211226", "1803", "2  ", "SP5XYZ", "59 ", "59 ", "003JO91QA", "S"}, 0,
         "QSO:144000 PH "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logTable.newIndex = 1;
        if (row.vhf) {
            VhfStation();
        } else {
            HfStation();
        }
        Add(row.contact);
        // Every row uses contact 1 again, so the frequency has to be set each time; the rows with
        // 0 clear the one left by the row before.
        SetContactFrequencyHz(1, row.frequencyHz);
        const std::vector<std::string> lines = QsoLines();
        ASSERT_EQ(lines.size(), 1U);
        // The first 14 characters are "QSO:", six places for the frequency, a blank, the
        // two-letter mode and a blank, both on HF and on 2 m.
        EXPECT_EQ(lines[0].substr(0, 14), row.start);
        // The columns after the frequency stay where they were.
        EXPECT_EQ(lines[0].substr(14, 11), "2026-12-21 ");
    }
}

// Version 3.0: the whole file of an HF contest, every line written down from the rules.
TEST_F(CabrilloTest, Version3OfAnHfLogHasTheCategoryLinesAndTheExchangeAsSent) {
    HfStation();
    // HfStation() leaves the locator empty, and 3.0 writes a GRID-LOCATOR line on HF as well.
    contestParams.locator = "KO01AB";
    Describe();
    for (const Contact& c : HfLog) {
        Add(c);
    }
    modePoints[1] = 1;
    modePoints[2] = 3;
    multiplierCount = 2;
    WriteCabrillo3(100, "op@example.pl");
    // Version 3.0 sends the station's county KR where 2.0 sends the serial number, and sets both
    // exchanges to the left in six columns. ALL and MIXED follow from contacts on two bands and in
    // two modes, LOW from the 100 W, and MULTI-OP from the two operators.
    const std::string expected =
        "START-OF-LOG: 3.0\r\n"
        "CONTEST: TALMIR\r\n"
        "CALLSIGN: SP9TAL\r\n"
        "CATEGORY-OPERATOR: MULTI-OP\r\n"
        "CATEGORY-BAND: ALL\r\n"
        "CATEGORY-MODE: MIXED\r\n"
        "CATEGORY-POWER: LOW\r\n"
        "CATEGORY-STATION: FIXED\r\n"
        "CATEGORY-TRANSMITTER: ONE\r\n"
        "CATEGORY-OVERLAY: GR1\r\n"
        "GRID-LOCATOR: KO01AB\r\n"
        "CLAIMED-SCORE: 8\r\n"
        "CLUB: SP9KAT\r\n"
        "NAME: JAN KOWALSKI\r\n"
        "ADDRESS: UL. DLUGA 1, KRAKOW\r\n"
        "OPERATORS: SP9TAL SP9XYZ\r\n"
        "EMAIL: op@example.pl\r\n"
        "CREATED-BY: TALMIR ver 1.5\xE1\r\n"
        "SOAPBOX: RIG:FT-1000\r\n"
        "SOAPBOX: PWR:100\r\n"
        "SOAPBOX: ANT:DIPOL 2X20\r\n"
        "QSO:  3500 PH 2026-12-21 0712 SP9TAL        59  KR     SP1ABC        59  GD     0\r\n"
        "QSO:  7000 CW 2026-12-21 0715 SP9TAL        599 KR     SQ2XYZ/P      579 KR     0\r\n"
        "QSO:  3500 CW 2026-12-22 0001 SP9TAL        599 KR     SN0TEST       599 KR/    0\r\n"
        "END-OF-LOG:\r\n";
    EXPECT_EQ(File(), expected);
}

TEST_F(CabrilloTest, Version3OfA2mLogSendsSerialAndLocatorOnTheBandOf144) {
    VhfStation();
    // Empty on purpose, to see the own call take its place and the category become SINGLE-OP.
    stationDescription.operators = "";
    for (const Contact& c : VhfLog) {
        Add(c);
    }
    // Version 2.0 would write 144300 for this contact; 3.0 writes 144 whether the frequency is
    // known or not.
    SetContactFrequencyHz(2, 144'300'000); // the band designator all the same
    // 300 + 200 + 2 * 500 = 1500.
    modePoints[1] = 300;
    modePoints[3] = 200;
    multiplierCount = 2;
    WriteCabrillo3(5, "op@example.pl");
    const std::vector<std::string> lines = Lines(File());
    // Twenty-one header lines, two contacts and the end line.
    ASSERT_EQ(lines.size(), 24U);
    EXPECT_EQ(lines[3], "CATEGORY-OPERATOR: SINGLE-OP");
    EXPECT_EQ(lines[4], "CATEGORY-BAND: 2M");
    EXPECT_EQ(lines[5], "CATEGORY-MODE: MIXED");
    EXPECT_EQ(lines[6], "CATEGORY-POWER: QRP");
    EXPECT_EQ(lines[9], "CATEGORY-OVERLAY: GR4");
    EXPECT_EQ(lines[10], "GRID-LOCATOR: KO02MD");
    EXPECT_EQ(lines[11], "CLAIMED-SCORE: 1500");
    EXPECT_EQ(lines[15], "OPERATORS: SP9TAL"); // no answer: the station's own call
    // The exchange sent is the contact's serial in three digits joined to the own locator, so the
    // second contact sends 002KO02MD.
    EXPECT_EQ(lines[21], "QSO:   144 PH 2026-12-21 1803 SP9TAL        59  001KO02MD  SP5XYZ        59  003JO91QA  0");
    EXPECT_EQ(lines[22], "QSO:   144 FM 2026-12-21 1810 SP9TAL        59  002KO02MD  SQ5ABC/P      57  012KO12BC  0");
    EXPECT_EQ(lines[23], "END-OF-LOG:");
}

TEST_F(CabrilloTest, Version3OfACheckLogSaysCheckLogAndNoGroup) {
    HfStation();
    contestParams.category = "DO KONTR.KF";
    Add(HfLog[1]);
    SetContactFrequencyHz(1, 7'025'500);
    WriteCabrillo3(400, "");
    const std::vector<std::string> lines = Lines(File());
    // A check log has no CATEGORY-OVERLAY line. The header is therefore 20 lines long, and
    // GRID-LOCATOR stands at index 9 instead of 10.
    ASSERT_EQ(lines.size(), 22U);
    EXPECT_EQ(lines[3], "CATEGORY-OPERATOR: CHECKLOG");
    // Band and mode come from the contacts in the log: one contact on 40 m in CW gives 40M and CW,
    // not ALL and MIXED.
    EXPECT_EQ(lines[4], "CATEGORY-BAND: 40M");
    EXPECT_EQ(lines[5], "CATEGORY-MODE: CW");
    EXPECT_EQ(lines[6], "CATEGORY-POWER: HIGH");
    EXPECT_EQ(lines[8], "CATEGORY-TRANSMITTER: ONE");
    EXPECT_EQ(lines[9], "GRID-LOCATOR: ");
    // An HF contact of a check log keeps the HF columns, the kHz rig control knew.
    EXPECT_EQ(lines[20], "QSO:  7025 CW 2026-12-21 0715 SP9TAL        599 KR     SQ2XYZ/P      579 KR     0");
}

TEST_F(CabrilloTest, TheDialogWritesTheVersionItNames) {
    HfStation();
    Add(HfLog[0]);
    // Empty rig, 100 W, then four empty answers.
    pc.keyboard.Type("\r100\r\r\r\r\r");
    CabrilloDialog(CabrilloVersion::V3);
    EXPECT_EQ(Lines(File())[0], "START-OF-LOG: 3.0");
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    // The version in force is 2.0 until the command line chooses 3.0.
    pc.keyboard.Type("\r100\r\r\r\r\r");
    // Without an argument the dialog takes the version from cabrilloVersion. Getting 2.0 here
    // shows that the V3 passed above applied to that one call and did not change the setting.
    CabrilloDialog();
    EXPECT_EQ(Lines(File())[0], "START-OF-LOG: 2.0");
    cabrilloVersion = CabrilloVersion::V3;
    pc.keyboard.Type("FT-1000\r");
    ASSERT_TRUE(RunUntilKeysRunOut([] { CabrilloDialog(); }));
    // The window names the version only as the dialog shows it, so this run is stopped at the
    // power question to read the line.
    EXPECT_EQ(platform::test::RowText(22, 18, 55), "CABRILLO 3.0 (DRUKUJLOG2 / DRUKUJLOG3)");
}

TEST(CabrilloCategoriesTest, EachLineFollowsTheCategoryTheLogAndTheAnswers) {
    // The sets of bands and modes are bit masks in which bit n stands for number n: bands 1 to 3
    // are 80 m, 40 m and 2 m, modes 1 to 3 are SSB, CW and FM, as in modePoints.
    constexpr unsigned B80 = 1U << 1, B40 = 1U << 2, B2 = 1U << 3;
    constexpr unsigned Ssb = 1U << 1, Cw = 1U << 2, Fm = 1U << 3;
    struct BandRow {
        const char* category;
        unsigned bands;
        const char* band;
    };
    // One known band gives its own name and several give ALL. An empty set falls back on the
    // category: 2M for the UKF ones, ALL for KF. Bit 0 belongs to none of the three bands, but it
    // still makes an 80 m log ALL.
    for (const BandRow& row : {BandRow{"KF NADMOR", B80, "80M"}, BandRow{"KF QRP", B40, "40M"},
                               BandRow{"KF POZOST", B80 | B40, "ALL"}, BandRow{"UKF", B2, "2M"},
                               BandRow{"KF NADMOR", 0, "ALL"}, BandRow{"UKF", 0, "2M"},
                               BandRow{"DO KONTR.UKF", 0, "2M"},
                               BandRow{"DO KONTR.KF", B80 | B2, "ALL"},
                               BandRow{"KF POZOST", B80 | 1U, "ALL"}}) {
        SCOPED_TRACE(std::string(row.category) + " " + std::to_string(row.bands));
        EXPECT_EQ(CategoryBand(row.category, row.bands), row.band);
    }
    EXPECT_EQ(CategoryMode(Ssb), "SSB");
    EXPECT_EQ(CategoryMode(Cw), "CW");
    EXPECT_EQ(CategoryMode(Fm), "FM");
    EXPECT_EQ(CategoryMode(Ssb | Cw), "MIXED");
    EXPECT_EQ(CategoryMode(0), "MIXED");
    struct PowerRow {
        const char* category;
        std::uint16_t powerW;
        const char* power;
    };
    // The limits are included in the lower class: 5 W is still QRP and 100 W still LOW. The
    // category KF QRP wins over the power given, and 65531, which the dialog makes of -5, counts
    // as HIGH.
    for (const PowerRow& row : {PowerRow{"KF QRP", 100, "QRP"}, PowerRow{"KF NADMOR", 5, "QRP"},
                                PowerRow{"KF NADMOR", 6, "LOW"}, PowerRow{"UKF", 100, "LOW"},
                                PowerRow{"KF POZOST", 101, "HIGH"},
                                PowerRow{"KF POZOST", 65531, "HIGH"}}) {
        SCOPED_TRACE(std::string(row.category) + " " + std::to_string(row.powerW));
        EXPECT_EQ(CategoryPower(row.category, row.powerW), row.power);
    }
    EXPECT_EQ(CategoryStation("SP9TAL"), "FIXED");
    EXPECT_EQ(CategoryStation("SP9TAL/P"), "PORTABLE");
    // A blank behind the call does not hide the suffix.
    EXPECT_EQ(CategoryStation("SP9TAL/M "), "MOBILE");
    EXPECT_EQ(CategoryStation("SP9TAL/MM"), "MOBILE");
    // The suffix must match as a whole: /PM is neither /P nor /M, so the station counts as fixed.
    EXPECT_EQ(CategoryStation("SP9TAL/PM"), "FIXED");
    EXPECT_EQ(CategoryOperator("KF NADMOR", ""), "SINGLE-OP");
    EXPECT_EQ(CategoryOperator("KF NADMOR", "SP9TAL"), "SINGLE-OP");
    // More than one call makes it MULTI-OP, whether separated by a comma as here or by a blank as
    // in Describe(). A check log says CHECKLOG whoever operated.
    EXPECT_EQ(CategoryOperator("UKF", "SP9TAL, SQ9ABC"), "MULTI-OP");
    EXPECT_EQ(CategoryOperator("DO KONTR.UKF", "SP9TAL"), "CHECKLOG");
    EXPECT_EQ(ContestGroup("KF NADMOR"), "GR1");
    EXPECT_EQ(ContestGroup("KF POZOST"), "GR2");
    EXPECT_EQ(ContestGroup("KF QRP"), "GR3");
    EXPECT_EQ(ContestGroup("UKF"), "GR4");
    // The empty group is what leaves the CATEGORY-OVERLAY line out of a check log.
    EXPECT_EQ(ContestGroup("DO KONTR.KF"), "");
}

// Version 3.0: an exchange column with nothing to write holds "-", so that a reader splitting
// the line at blanks finds the worked call and the fields behind it where they belong.
TEST_F(CabrilloTest, Version3MarksAnEmptyExchangeSoTheFieldsStayInPlace) {
    struct Row {
        const char* name;
        const char* ownCounty;
        const char* received;
        const char* line;
    };
    // The mark is filled up like any other exchange, "-" and blanks to six columns, so the worked
    // call starts in the same column in all three rows.
    const Row rows[] = {
        {"both given", "KR", "GD",
         "QSO:  3500 PH 2026-12-21 0712 SP9TAL        59  KR     SP1ABC        59  GD     0"},
        {"no own county", "", "GD",
         "QSO:  3500 PH 2026-12-21 0712 SP9TAL        59  -      SP1ABC        59  GD     0"},
        {"nothing received", "KR", "",
         "QSO:  3500 PH 2026-12-21 0712 SP9TAL        59  KR     SP1ABC        59  -      0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HfStation();
        contestParams.sentReport = row.ownCounty;
        logTable.newIndex = 1;
        Add({"   1", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", row.received, "S"});
        WriteCabrillo3(100, "op@example.pl");
        const std::vector<std::string> lines = Lines(File());
        // Looks for the complete line anywhere in the file, so the test does not depend on the
        // length of the header; on failure the whole file is printed.
        EXPECT_NE(std::find(lines.begin(), lines.end(), row.line), lines.end()) << File();
    }
}
