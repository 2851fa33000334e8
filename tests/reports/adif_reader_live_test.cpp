// The ADIF exports read back by independent ADIF parsers (the npm packages tcadif, strict,
// and adif-parser-ts, installed by scripts/install-deps.sh into tests/tools): every record's
// call, date, time, band, mode, reports and grid square must come out as the log holds them,
// and in the export with the exchange every record's exchange fields too.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/contact_frequencies.h"
#include "reports/adif_export.h"
#include "reports/cabrillo.h"
#include "reports_fixture.h"

using reports_test::Contact;

namespace {

const std::string ToolsDir = std::string(TALMIR_SOURCE_ROOT) + "/tests/tools";

// Succeeds only if the shell finds node and it exits with 0; both output streams are discarded, so
// the probe leaves nothing in the test's own output.
bool NodeAvailable() {
    return std::system("node --version >/dev/null 2>&1") == 0;
}

// The parser's lines for the file, CALL|QSO_DATE|TIME_ON|BAND|MODE|RST_SENT|RST_RCVD|GRID;
// the exit status of the reader in status.
// With fields, those fields instead ("CALL,FREQ").
std::vector<std::string> ReadWithTcadif(const std::string& file, int& status,
                                        const std::string& fields = {},
                                        const std::string& reader = "tcadif") {
    return reports_test::CommandLines("node '" + ToolsDir + "/read_adif.js' '" + file + "' '" +
                                          fields + "' " + reader,
                                      status);
}

class AdifReaderTest : public ReportsTest {
protected:
    void SetUp() override {
        if (!NodeAvailable()) {
            GTEST_SKIP() << "node is not installed (scripts/install-deps.sh installs it)";
        }
        if (!std::filesystem::exists(ToolsDir + "/node_modules/tcadif/package.json")) {
            GTEST_SKIP() << "tcadif is not installed in tests/tools (scripts/install-deps.sh)";
        }
        ReportsTest::SetUp();
        HfStation();
        pc.clock.SetUtc(2026, 12, 22, 7, 30, 0);
    }

    // The export lands in a real directory under the test's file root, which is why a separate
    // node process can open it.
    std::vector<std::string> Export(int& status) {
        ExportAdif();
        return ReadWithTcadif(std::string(pc.files.Root()) + "/TEST.ADI", status);
    }
};

} // namespace

TEST_F(AdifReaderTest, TheHfExportReadsBackRecordByRecord) {
    for (const Contact& c : reports_test::HfLog) {
        Add(c);
    }
    // Stored fields are padded and the call has a blank inside; both must be gone in the export.
    // The year 95 reads back as 1995, and the exchange 123 leaves the grid empty.
    Add({"   4", "010195", "2359", "40 ", "DL 1ABC", "57 ", "58 ", "123", "S"});
    int status = 0;
    const std::vector<std::string> records = Export(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(records, (std::vector<std::string>{
                           "SP1ABC|20261221|0712|80M|SSB|59|59|",
                           "SQ2XYZ/P|20261221|0715|40M|CW|599|579|",
                           "SN0TEST|20261222|0001|80M|CW|599|599|",
                           "DL1ABC|19950101|2359|40M|SSB|57|58|",
                       }));
}

TEST_F(AdifReaderTest, The2mExportReadsBackWithItsGridSquares) {
    VhfStation();
    for (const Contact& c : reports_test::VhfLog) {
        Add(c);
    }
    // The exchange holds a serial and no locator, so the last field is empty. The year 24 becomes
    // 2024, the other side of the century choice from the 95 in the HF test.
    Add({"   3", "311224", "0005", "2  ", "OK1XYZ", "59 ", "55 ", "045", "F"});
    int status = 0;
    const std::vector<std::string> records = Export(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(records, (std::vector<std::string>{
                           "SP5XYZ|20261221|1803|2M|SSB|59|59|JO91QA",
                           "SQ5ABC/P|20261221|1810|2M|FM|59|57|KO12BC",
                           "OK1XYZ|20241231|0005|2M|FM|59|55|",
                       }));
}

// The band's declared length of 3 takes in one blank after "2m", so its value is "2m " and matches
// no band name.
TEST_F(AdifReaderTest, TheReaderRefusesABandWithATrailingBlank) {
    // The check that the reader is strict enough to catch the band fault it guards against.
    pc.files.WriteFile("BAD.ADI", "x <eoh>\r\n<call:6>SP5XYZ <qso_date:8:d>20261221 "
                                  "<time_on:4>1803 <band:3>2m  \r\n<mode:3>SSB <eor>\r\n");
    int status = 0;
    ReadWithTcadif(std::string(pc.files.Root()) + "/BAD.ADI", status);
    EXPECT_NE(status, 0);
}

TEST_F(AdifReaderTest, KnownFrequenciesReadBackInMhz) {
    for (const Contact& c : reports_test::HfLog) {
        Add(c);
    }
    // Contacts are numbered from 1. 3,512,000 Hz reads back as 3.512 and 7,025,500 Hz as 7.0255;
    // the third contact gets no frequency, and its FREQ stays empty.
    SetContactFrequencyHz(1, 3'512'000);
    SetContactFrequencyHz(2, 7'025'500);
    ExportAdif();
    int status = 0;
    const std::vector<std::string> records =
        ReadWithTcadif(std::string(pc.files.Root()) + "/TEST.ADI", status, "CALL,BAND,FREQ");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(records, (std::vector<std::string>{
                           "SP1ABC|80M|3.512",
                           "SQ2XYZ/P|40M|7.0255",
                           "SN0TEST|80M|",
                       }));
}

namespace {

constexpr const char* ExchangeFields =
    "CALL,CONTEST_ID,SRX_STRING,STX_STRING,SRX,STX,MY_GRIDSQUARE,STATION_CALLSIGN,OPERATOR,TX_PWR";

// Both readers, the same expected records: what each record's exchange reads back as.
void ExpectBothReadersRead(const std::string& file, const std::vector<std::string>& expected) {
    for (const char* reader : {"tcadif", "adif-parser-ts"}) {
        SCOPED_TRACE(reader);
        if (!std::filesystem::exists(ToolsDir + "/node_modules/" + reader + "/package.json")) {
            ADD_FAILURE() << reader << " is not installed in tests/tools (scripts/install-deps.sh)";
            continue;
        }
        int status = 0;
        EXPECT_EQ(ReadWithTcadif(file, status, ExchangeFields, reader), expected);
        EXPECT_EQ(status, 0);
    }
}

} // namespace

TEST_F(AdifReaderTest, TheExchangeOfEveryHfRecordReadsBackWithBothReaders) {
    for (const Contact& c : reports_test::HfLog) {
        Add(c);
    }
    Add({"   4", "221226", "0005", "40 ", "DL1ABC", "599", "599", "014", "C"});
    ExportAdifWithExchange();
    ExpectBothReadersRead(std::string(pc.files.Root()) + "/TEST.ADI",
                          {
                              "SP1ABC|TALMIR|GD|KR||||SP9TAL|SP9TAL|",
                              "SQ2XYZ/P|TALMIR|KR|KR||||SP9TAL|SP9TAL|",
                              "SN0TEST|TALMIR|KR/|KR||||SP9TAL|SP9TAL|",
                              "DL1ABC|TALMIR|014|KR||||SP9TAL|SP9TAL|",
                          });
}

TEST_F(AdifReaderTest, TheExchangeOfEvery2mRecordReadsBackWithBothReaders) {
    VhfStation();
    stationDescription.powerW = 100;
    for (const Contact& c : reports_test::VhfLog) {
        Add(c);
    }
    ExportAdifWithExchange();
    const std::string file = std::string(pc.files.Root()) + "/TEST.ADI";
    ExpectBothReadersRead(file, {
                                    "SP5XYZ|TALMIR|003JO91QA|001KO02MD|3|1|KO02MD|SP9TAL|SP9TAL|100",
                                    "SQ5ABC/P|TALMIR|012KO12BC|002KO02MD|12|2|KO02MD|SP9TAL|SP9TAL|100",
                                });
    // The seed's fields read back as before, and the header's fields (tcadif checks their
    // types but gives a parsed header back empty, so only adif-parser-ts reads them).
    int status = 0;
    EXPECT_EQ(ReadWithTcadif(file, status),
              (std::vector<std::string>{"SP5XYZ|20261221|1803|2M|SSB|59|59|JO91QA",
                                        "SQ5ABC/P|20261221|1810|2M|FM|59|57|KO12BC"}));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadWithTcadif(file, status, "header:ADIF_VER,PROGRAMID,PROGRAMVERSION,CREATED_TIMESTAMP",
                             "adif-parser-ts"),
              (std::vector<std::string>{"3.1.4|TALMIR|1.5beta|20261222 073000"}));
    EXPECT_EQ(status, 0);
}
