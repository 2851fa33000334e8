// The ADIF exports read back by an independent, strict ADIF parser (the npm package tcadif,
// installed by scripts/install-deps.sh into tests/tools): every record's call, date, time,
// band, mode, reports and grid square must come out as the log holds them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/contact_frequencies.h"
#include "reports/adif_export.h"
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
                                        const std::string& fields = {}) {
    // The quotes hold a path with blanks together, while fields stays unquoted so that its empty
    // default adds no argument. Errors of the reader join its normal output, so a refused file
    // shows its message among the returned lines.
    const std::string command =
        "node '" + ToolsDir + "/read_adif.js' '" + file + "' " + fields + " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    // Without a pipe there is nothing to close; -1 makes a test that expects status 0 fail.
    if (pipe == nullptr) {
        status = -1;
        return lines;
    }
    char buffer[512];
    // One read takes at most 511 characters, so a longer line would come back as several entries.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    // pclose waits for the reader to end and gives its wait status, not the bare exit code, so the
    // tests compare it with 0 only.
    status = pclose(pipe);
    return lines;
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
