// The Cabrillo logs read by readers we did not write: trustedqsl's library (through
// tests/tools/read_cabrillo_tqsl.py) reads the contacts of both versions, and the npm
// package cabrillo (tests/tools/read_cabrillo.js, installed by scripts/install-deps.sh)
// finds every tag a 3.0 header must have. A test whose reader is absent says so and skips.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "reports/cabrillo.h"
#include "reports_fixture.h"
#include "scoring/multipliers.h"
#include "scoring/statistics.h"

using reports_test::Contact;

namespace {

const std::string ToolsDir = std::string(TALMIR_SOURCE_ROOT) + "/tests/tools";
constexpr const char* TqslLibrary = "/usr/lib/trustedqsl/libtqsllib.so";

class CabrilloReaderTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        HfStation();
        contestParams.locator = "KO01AB";
        stationDescription.operators = "SP9TAL";
        stationDescription.club = "SP9KAT";
    }

    // The contest's category and its log, in place of the earlier one.
    static void LoadGroup(const char* category, const std::vector<Contact>& log) {
        contestParams.category = category;
        logTable.newIndex = 1;
        for (const Contact& c : log) {
            Add(c);
        }
    }

    static bool TqslReady() {
        return std::filesystem::exists(TqslLibrary) &&
               std::system("python3 --version >/dev/null 2>&1") == 0;
    }

    std::string CbrPath() const { return std::string(pc.files.Root()) + "/TEST.CBR"; }

    // CALL|FREQ|BAND|MODE|QSO_DATE|TIME_ON of every contact as trustedqsl reads it; the
    // library's state goes to a directory of the test's temporary files.
    std::vector<std::string> ReadWithTqsl(int& status) {
        const std::string state = std::string(pc.files.Root()) + "/tqsl";
        return reports_test::CommandLines("TQSLDIR='" + state + "' python3 '" + ToolsDir + "/read_cabrillo_tqsl.py' '" +
                       CbrPath() + "'",
                   status);
    }
};

struct GroupRow {
    const char* name;
    const char* category;
    std::vector<Contact> log;
    std::vector<std::string> contacts; // as trustedqsl gives them
    bool version2Readable;             // the 2.0 line of a 2 m contact, "QSO:144000", is not
};

const Contact Hf1{"   1", "211226", "0712", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"};
const Contact Hf2{"   2", "211226", "0715", "40 ", "SQ2XYZ/P", "599", "579", "KR", "C"};
const Contact Hf3{"   3", "221226", "0001", "80 ", "DL1ABC", "599", "599", "004", "C"};
const Contact Vhf1{"   1", "211226", "1803", "2  ", "SP5XYZ", "59 ", "59 ", "003JO91QA", "S"};
const Contact Vhf2{"   2", "211226", "1810", "2  ", "SQ5ABC/P", "59 ", "57 ", "012KO12BC", "F"};

const std::vector<std::string> HfContacts = {
    "SP1ABC|3.500000|80M|SSB|2026-12-21|0712",
    "SQ2XYZ/P|7.000000|40M|CW|2026-12-21|0715",
    "DL1ABC|3.500000|80M|CW|2026-12-22|0001",
};
const std::vector<std::string> VhfContacts = {
    "SP5XYZ|144.000000|2M|SSB|2026-12-21|1803",
    "SQ5ABC/P|144.000000|2M|FM|2026-12-21|1810",
};

const GroupRow Groups[] = {
    {"GR1 coastal", "KF NADMOR", {Hf1, Hf2, Hf3}, HfContacts, true},
    {"GR2 other", "KF POZOST", {Hf1, Hf2, Hf3}, HfContacts, true},
    {"GR3 QRP", "KF QRP", {Hf1, Hf2, Hf3}, HfContacts, true},
    {"GR4 2 m", "UKF", {Vhf1, Vhf2}, VhfContacts, false},
    {"HF check log", "DO KONTR.KF", {Hf1, Hf2, Hf3}, HfContacts, true},
    {"2 m check log", "DO KONTR.UKF", {Vhf1, Vhf2}, VhfContacts, false},
};

} // namespace

TEST_F(CabrilloReaderTest, TrustedqslReadsTheSameContactsFromBothVersions) {
    if (!TqslReady()) {
        GTEST_SKIP() << "trustedqsl's library or python3 is missing (apt-get install trustedqsl)";
    }
    for (const GroupRow& row : Groups) {
        SCOPED_TRACE(row.name);
        LoadGroup(row.category, row.log);
        int status = 0;
        WriteCabrillo(100, "op@example.pl");
        const std::vector<std::string> version2 = ReadWithTqsl(status);
        if (row.version2Readable) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(version2, row.contacts);
        }
        WriteCabrillo3(100, "op@example.pl");
        EXPECT_EQ(ReadWithTqsl(status), row.contacts);
        EXPECT_EQ(status, 0);
    }
}

// No own county answered: trustedqsl, which splits a QSO line at blanks, still finds the
// worked call as the 8th field of the 3.0 file.
TEST_F(CabrilloReaderTest, TrustedqslReadsThe3FileOfAStationWithoutItsCounty) {
    if (!TqslReady()) {
        GTEST_SKIP() << "trustedqsl's library or python3 is missing (apt-get install trustedqsl)";
    }
    LoadGroup("KF POZOST", {Hf1, Hf2, Hf3});
    contestParams.sentReport = "";
    WriteCabrillo3(100, "op@example.pl");
    int status = 0;
    EXPECT_EQ(ReadWithTqsl(status), HfContacts);
    EXPECT_EQ(status, 0);
}

TEST_F(CabrilloReaderTest, TheCabrilloParserFindsEveryTagOfA3Header) {
    if (std::system("node --version >/dev/null 2>&1") != 0 ||
        !std::filesystem::exists(ToolsDir + "/node_modules/cabrillo/package.json")) {
        GTEST_SKIP() << "node or the npm package cabrillo is missing (scripts/install-deps.sh)";
    }
    const std::vector<std::string> required = {
        "START-OF-LOG 3.0", "CONTEST",          "CALLSIGN",          "CATEGORY-OPERATOR",
        "CATEGORY-BAND",    "CATEGORY-MODE",    "CATEGORY-POWER",    "CATEGORY-STATION",
        "CATEGORY-TRANSMITTER", "CATEGORY-OVERLAY", "GRID-LOCATOR", "CLAIMED-SCORE",
        "CLUB",             "NAME",             "ADDRESS",           "OPERATORS",
        "EMAIL",            "CREATED-BY",       "SOAPBOX",
    };
    for (const GroupRow& row : Groups) {
        SCOPED_TRACE(row.name);
        LoadGroup(row.category, row.log);
        WriteCabrillo3(100, "op@example.pl");
        int status = 0;
        std::vector<std::string> found =
            reports_test::CommandLines("node '" + ToolsDir + "/read_cabrillo.js' '" + CbrPath() + "'", status);
        EXPECT_EQ(status, 0);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.back(), "QSO " + std::to_string(row.log.size()));
        found.pop_back();
        // A check log has no group: CATEGORY-OPERATOR says CHECKLOG instead.
        std::vector<std::string> expected = required;
        if (std::string(row.category).rfind("DO KONTR", 0) == 0) {
            std::erase(expected, "CATEGORY-OVERLAY");
        }
        EXPECT_EQ(found, expected);
    }
}
