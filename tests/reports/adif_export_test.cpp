/*
 * Exports small contact logs to TEST.ADI and compares the resulting text whole or line by line.
 * The fixture prepares an HF station and a fixed clock; a test then adds contacts to the log
 * table, calls ExportAdif or ExportAdifWithExchange, and reads the file back through pc.files.
 * Station, log table and clock are shared state that the export reads, so they must be set before
 * it runs. A test that exports several one-contact logs sets logTable.newIndex back to 1 before
 * each. The field converters are also checked directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "console/platform/files.h"
#include "console/platform/test/screen_reader.h"
#include "core/contact_frequencies.h"
#include "reports/adif_export.h"
#include "reports/adif_fields.h"
#include "reports/cabrillo.h"
#include "reports_fixture.h"

using reports_test::Contact;
using reports_test::Lines;

namespace {

// Gives each test an HF station at a known moment. Tests of 2 m logs call VhfStation() afterwards
// to replace the station data.
class AdifExportTest : public ReportsTest {
protected:
    // The base SetUp has to run first, because the station and the clock are set on top of what it
    // prepares. The clock's date ends up in the header line, so Header below holds 221226 for 22
    // December 2026.
    void SetUp() override {
        ReportsTest::SetUp();
        HfStation();
        pc.clock.SetUtc(2026, 12, 22, 7, 30, 0);
    }
    std::string File() const { return pc.files.ReadFile("TEST.ADI"); }

    // The lines written for one contact, header left out.
    std::vector<std::string> RecordLines(const Contact& contact) {
        // Starts the log again at its first place, so that Add overwrites the contact of the
        // previous row and the file holds one record only.
        logTable.newIndex = 1;
        Add(contact);
        ExportAdif();
        std::vector<std::string> lines = Lines(File());
        // The plain export has a one-line header, so one erase is enough. The export with the
        // exchange has three header lines and could not be read with this helper.
        lines.erase(lines.begin());
        return lines;
    }
};

// Must agree with the clock in SetUp: the day, month and year are written as 221226. The blank
// after \xE1 also ends the hex escape, which would otherwise take in any hex digits that followed
// it.
constexpr const char* Header = "Eksport z Talmir ver 1.5\xE1 *** SP9TAL *** 221226 <eoh>\r\n";

} // namespace

// The log holds dates as day, month, year, so 211226 comes out as 20261221. Each length counts the
// value without the blank behind it: "59 " is written as <rst_sent:2>59, and the call SQ2XYZ/P
// counts 8 with its slash.
TEST_F(AdifExportTest, AnHfLogIsExportedRecordByRecord) {
    Add({"   1", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"});
    Add({"   2", "211226", "0715", "40 ", "SQ2XYZ/P", "599", "579", "KR", "C"});
    ExportAdif();
    const std::string expected = std::string(Header) +
                                 "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:3>80m \r\n"
                                 "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 \r\n"
                                 "<eor>\r\n"
                                 "<call:8>SQ2XYZ/P <qso_date:8:d>20261221 <time_on:4>0715 <band:3>40m \r\n"
                                 "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>579 \r\n"
                                 "<eor>\r\n";
    EXPECT_EQ(File(), expected);
}

// The locator is taken from behind the three-digit serial: 003JO91QA gives JO91QA with length 6.
// The grid square gets a line of its own between the reports and <eor>, so these records have four
// lines where the HF ones have three.
TEST_F(AdifExportTest, A2mLogAddsTheGridSquareOfEveryValidLocator) {
    VhfStation();
    Add({"   1", "211226", "1803", "2  ", "SP5XYZ", "59 ", "59 ", "003JO91QA", "S"});
    Add({"   2", "211226", "1810", "2  ", "SQ5ABC/P", "59 ", "57 ", "012KO12BC", "F"});
    ExportAdif();
    const std::string expected = std::string(Header) +
                                 "<call:6>SP5XYZ <qso_date:8:d>20261221 <time_on:4>1803 <band:2>2m \r\n"
                                 "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 \r\n"
                                 "<gridsquare:6>JO91QA \r\n"
                                 "<eor>\r\n"
                                 "<call:8>SQ5ABC/P <qso_date:8:d>20261221 <time_on:4>1810 <band:2>2m \r\n"
                                 "<mode:2>FM <rst_sent:2>59 <rst_rcvd:2>57 \r\n"
                                 "<gridsquare:6>KO12BC \r\n"
                                 "<eor>\r\n";
    EXPECT_EQ(File(), expected);
}

// Each row is exported as a log of one contact and its first three lines are compared. The third
// line tells whether a grid square was written: without a valid locator it is already <eor>.
TEST_F(AdifExportTest, FieldEdgeCases) {
    struct Row {
        const char* name;
        Contact contact;
        const char* first;  // the first line of the record
        const char* second; // the second line
        const char* third;  // the line after it: the grid square or the end of the record
    };
    // The two year rows 95 and 90 lie on either side of the century change: 95 becomes 1995, but
    // 90 becomes 2090. In the row of empty fields the date still has length 2, because the century
    // 20 is put in front of nothing. The call SP9ABCDEFGHIJK loses its last two characters, and
    // its length field says 12, the length after the cut.
    const Row rows[] = {
        {"year 95 is in the 1900s",
         {"   1", "010195", "0000", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"},
         "<call:6>SP1ABC <qso_date:8:d>19950101 <time_on:4>0000 <band:3>80m ",
         "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 ", "<eor>"},
        {"year 24 is in the 2000s",
         {"   1", "311224", "2359", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"},
         "<call:6>SP1ABC <qso_date:8:d>20241231 <time_on:4>2359 <band:3>80m ",
         "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 ", "<eor>"},
        {"year 90 is in the 2000s",
         {"   1", "150690", "1200", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"},
         "<call:6>SP1ABC <qso_date:8:d>20900615 <time_on:4>1200 <band:3>80m ",
         "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 ", "<eor>"},
        {"a call of 14 characters is cut to 12",
         {"   1", "211226", "0712", "40 ", "SP9ABCDEFGHIJK", "599", "599", "KR", "C"},
         "<call:12>SP9ABCDEFGHI <qso_date:8:d>20261221 <time_on:4>0712 <band:3>40m ",
         "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 ", "<eor>"},
        {"a blank inside a call is left out and not counted",
         {"   1", "211226", "0712", "40 ", "SP1 ABC", "599", "599", "KR", "C"},
         "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:3>40m ",
         "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 ", "<eor>"},
        {"the locator test looks at the characters only, whatever the band",
         {"   1", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", "123KO02MD", "S"},
         "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:3>80m ",
         "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 ", "<gridsquare:6>KO02MD "},
        {"a 2 m exchange without a valid locator has no grid square",
         {"   1", "211226", "0712", "2  ", "SP1ABC", "59 ", "59 ", "003KO02", "S"},
         "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:2>2m ",
         "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 ", "<eor>"},
        {"a lower-case locator is no valid locator",
         {"   1", "211226", "0712", "2  ", "SP1ABC", "59 ", "59 ", "003ko02md", "S"},
         "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:2>2m ",
         "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 ", "<eor>"},
        {"empty fields are written with length 0",
         {"   1", "", "", "", "", "", "", "", ""},
         "<call:0> <qso_date:2:d>20 <time_on:0> <band:0> ",
         "<mode:0> <rst_sent:0> <rst_rcvd:0> ", "<eor>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> lines = RecordLines(row.contact);
        // Stops the test before the indexing below when the export gave fewer than three lines.
        ASSERT_GE(lines.size(), 3U);
        EXPECT_EQ(lines[0], row.first);
        EXPECT_EQ(lines[1], row.second);
        EXPECT_EQ(lines[2], row.third);
    }
}

// With no contacts the file ends after the header line, and the export still confirms itself on
// the screen.
TEST_F(AdifExportTest, AnEmptyLogGivesTheHeaderOnlyAndTheMessageBar) {
    // Another date than the one from SetUp shows that the header follows the clock: 3 January 2027
    // gives 030127, with leading zeros.
    pc.clock.SetUtc(2027, 1, 3, 0, 0, 5);
    ExportAdif();
    EXPECT_EQ(File(), "Eksport z Talmir ver 1.5\xE1 *** SP9TAL *** 030127 <eoh>\r\n");
    using platform::test::AttributeAt;
    using platform::test::RowText;
    // Row 21 from column 14 to column 15 + 30: a blank, the text upper-cased, a blank.
    EXPECT_EQ(RowText(21, 13, 47), "  CONVERSION READY -> TEST.ADI !   ");
    // AttributeAt takes column then row, while RowText takes row first. The bar covers columns 14
    // to 45: one blank, 30 characters of text and one blank, with the columns on both sides left
    // at 0x07.
    EXPECT_EQ(AttributeAt(13, 21), 0x07);
    EXPECT_EQ(AttributeAt(14, 21), 0x5F);
    EXPECT_EQ(AttributeAt(45, 21), 0x5F);
    EXPECT_EQ(AttributeAt(46, 21), 0x07);
    // Back in the log window.
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::TextAttribute(), 0x2F);
}

// An export that fails must leave the previous TEST.ADI as it was, end with code 101 and show no
// message bar.
TEST_F(AdifExportTest, AFailedWriteIsARuntimeErrorAndKeepsTheEarlierFile) {
    Add({"   1", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"});
    pc.files.WriteFile("TEST.ADI", "earlier export\r\n");
    // The failure comes at the sync step, so the new text must not have taken the place of the old
    // file before that step succeeded.
    pc.files.FailNext(platform::FileOperation::Sync, EIO);
    EXPECT_EQ(ExitCodeOf([] { ExportAdif(); }), 101);
    EXPECT_EQ(File(), "earlier export\r\n");
    // The list of names also proves that the failed export leaves no second file behind.
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{"TEST.ADI"}));
    // No confirmation for a file that was not written.
    EXPECT_EQ(platform::test::AttributeAt(14, 21), 0x07);
}

// RstTags is read from index 1: 1 is the sent report and 2 the received one.
TEST(AdifFieldsTest, TheReportTagsAndTheValueConverters) {
    EXPECT_EQ(RstTags[1], "<rst_sent:");
    EXPECT_EQ(RstTags[2], "<rst_rcvd:");
    EXPECT_EQ(AdifBand("80 "), "80m");
    EXPECT_EQ(AdifBand("40 "), "40m");
    EXPECT_EQ(AdifBand("2  "), "2m");
    // A band or mode outside the tables gives an empty text, not an error; in the export such a
    // field has length 0.
    EXPECT_EQ(AdifBand("20 "), "");
    EXPECT_EQ(AdifMode("S"), "SSB");
    EXPECT_EQ(AdifMode("C"), "CW");
    EXPECT_EQ(AdifMode("F"), "FM");
    EXPECT_EQ(AdifMode("X"), "");
    EXPECT_EQ(AdifReport("59 "), "59");
    EXPECT_EQ(AdifDate("0101A1"), "20A10101"); // year digits that are no number: century 20
    // 91 is the first year that falls in the 1900s; the row for year 90 above gives 2090.
    EXPECT_EQ(AdifDate("010191"), "19910101");
}

// The frequency field stands at the end of the first line, behind the band, and only when the
// frequency is known.
TEST_F(AdifExportTest, AKnownFrequencyIsGivenInMhzBesideTheBand) {
    struct Row {
        std::int64_t frequencyHz;
        const char* first;
    };
    // The value is in MHz with at least three decimals and no further trailing zeros: 3500000 Hz
    // gives 3.500, 3512500 Hz gives 3.5125, and 144300001 Hz keeps all six decimals. The band
    // comes from the contact and not from the frequency, so it stays 80m even at 144 MHz. The last
    // row, 0, means unknown and leaves the field out.
    const Row rows[] = {
        {3'512'000, "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:3>80m "
                    "<freq:5>3.512 "},
        {3'512'500, "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:3>80m "
                    "<freq:6>3.5125 "},
        {3'500'000, "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:3>80m "
                    "<freq:5>3.500 "},
        {144'300'001, "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:3>80m "
                      "<freq:10>144.300001 "},
        {0, "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:3>80m "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frequencyHz);
        logTable.newIndex = 1;
        Add({"   1", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"});
        // The frequency is kept by contact number. Setting it in every row, 0 included, keeps the
        // value of the row before from counting here.
        SetContactFrequencyHz(1, row.frequencyHz);
        ExportAdif();
        const std::vector<std::string> lines = Lines(File());
        ASSERT_GE(lines.size(), 3U);
        // Index 1, because the header line is still in the list here, unlike in RecordLines.
        EXPECT_EQ(lines[1], row.first);
        EXPECT_EQ(lines[2], "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 ");
    }
}

// ADIF3: the seed's lines of each record unchanged, then one line with the exchange; the
// header's free text on its own line, then the header fields.
TEST_F(AdifExportTest, TheExchangeExportAddsItsFieldsBehindTheSeedsOnes) {
    // The received exchange is written as text, so 007 keeps its zeros. HF records send the county
    // KR as stx_string and carry no numeric srx or stx field.
    Add({"   1", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"});
    Add({"  12", "211226", "0715", "40 ", "DL1ABC", "599", "579", "007", "C"});
    ExportAdifWithExchange();
    const std::string expected =
        "Eksport z Talmir ver 1.5\xE1 *** SP9TAL *** 221226\r\n"
        "<adif_ver:5>3.1.4 <programid:6>TALMIR <programversion:7>1.5beta "
        "<created_timestamp:15>20261222 073000 \r\n"
        "<eoh>\r\n"
        "<call:6>SP1ABC <qso_date:8:d>20261221 <time_on:4>0712 <band:3>80m \r\n"
        "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 \r\n"
        "<contest_id:6>TALMIR <srx_string:2>GD <stx_string:2>KR "
        "<station_callsign:6>SP9TAL <operator:6>SP9TAL \r\n"
        "<eor>\r\n"
        "<call:6>DL1ABC <qso_date:8:d>20261221 <time_on:4>0715 <band:3>40m \r\n"
        "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>579 \r\n"
        "<contest_id:6>TALMIR <srx_string:3>007 <stx_string:2>KR "
        "<station_callsign:6>SP9TAL <operator:6>SP9TAL \r\n"
        "<eor>\r\n";
    EXPECT_EQ(File(), expected);
}

// On 2 m the exchange is serial plus locator, and it is given both joined and split into its
// parts.
TEST_F(AdifExportTest, TheExchangeExportOf2mCarriesBothSerialsAndBothLocators) {
    VhfStation();
    stationDescription.powerW = 25; // answered in DRUKUJLOG
    Add({"   1", "211226", "1803", "2  ", "SP5XYZ", "59 ", "59 ", "003JO91QA", "S"});
    Add({"1000", "211226", "1810", "2  ", "SQ5ABC/P", "59 ", "57 ", "120KO12BC", "F"});
    ExportAdifWithExchange();
    std::vector<std::string> lines = Lines(File());
    // Three header lines and two records of five lines: call, mode, grid square, exchange and
    // <eor>. The exchange lines are therefore at 6 and 11.
    ASSERT_EQ(lines.size(), 13U);
    EXPECT_EQ(lines[5], "<gridsquare:6>JO91QA ");
    EXPECT_EQ(lines[6], "<contest_id:6>TALMIR <srx_string:9>003JO91QA <stx_string:9>001KO02MD "
                        "<srx:1>3 <stx:1>1 <my_gridsquare:6>KO02MD <station_callsign:6>SP9TAL "
                        "<operator:6>SP9TAL <tx_pwr:2>25 ");
    EXPECT_EQ(lines[7], "<eor>");
    // The sent serial is filled to three digits in stx_string but grows beyond that: contact 1
    // sends 001KO02MD, contact 1000 sends 1000KO02MD with length 10. The numeric fields drop
    // leading zeros, so 003 was written as <srx:1>3 in the first record.
    EXPECT_EQ(lines[11], "<contest_id:6>TALMIR <srx_string:9>120KO12BC <stx_string:10>1000KO02MD "
                         "<srx:3>120 <stx:4>1000 <my_gridsquare:6>KO02MD "
                         "<station_callsign:6>SP9TAL <operator:6>SP9TAL <tx_pwr:2>25 ");
}
