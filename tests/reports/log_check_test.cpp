// The check of the log before it is handed in: a small log holding one contact of each kind
// that looks wrong, among contacts that are right, gives exactly those, with their reasons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "platform/process/reason.h"
#include "reports/log_check.h"
#include "reports_fixture.h"
#include "scoring/call_database.h"
#include "scoring/master_calls.h"
#include "scoring/multipliers.h"

using reports_test::Contact;
using reports_test::Lines;

namespace {

class LogCheckTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        HfStation();
        const char* codes[] = {"GD", "KR", "LU", "PO", "WA"};
        for (int i = 0; i < 5; ++i) {
            SetCounty(i + 1, codes[i], "POWIAT");
        }
    }

    // Every call of the small log but SP9WWW known: DL1ABC to the call database only, the
    // others to the master call file (SQ2XYZ/P as SQ2XYZ).
    void LoadKnownCalls() {
        pc.files.WriteFile("MASTER.SCP", "# calls\r\nSP1ABC\r\nSP1ABD\r\nSQ2XYZ\r\nSQ2XY\r\n"
                                         "SN3AAA\r\nSP4QQQ\r\nSP5EEE\r\nSP6FFF\r\nSP7GGG\r\n");
        char reason[platform::ReasonSize];
        ASSERT_TRUE(LoadMasterCalls("MASTER.SCP", reason, sizeof reason)) << reason;
        AllocateCallDatabase();
        callDatabase.lines[0] = "DL1ABC        007";
        callDatabase.lineCount = 1;
    }

    static std::vector<Suspect> Check() {
        std::vector<Suspect> found;
        CheckLog([](const Suspect& s, void* context) {
            static_cast<std::vector<Suspect>*>(context)->push_back(s);
        }, &found);
        return found;
    }
};

// One contact of every kind (2, 5, 7, 8, 10, 12, 14) among contacts that are right.
const Contact SmallLog[] = {
    {"   1", "211226", "1200", "80 ", "SP1ABC", "59 ", "59 ", "GD", "S"},
    {"   2", "211226", "1201", "80 ", "SP1ABD", "59 ", "59 ", "GD", "S"},   // SP1ABC busted
    {"   3", "211226", "1205", "80 ", "SQ2XYZ", "599", "599", "KR", "C"},
    {"   4", "211226", "1210", "40 ", "SQ2XYZ/P", "599", "599", "KR", "C"}, // the same station
    {"   5", "211226", "1212", "40 ", "SQ2XY", "599", "599", "LU", "C"},    // SQ2XYZ on 40 m
    {"   6", "211226", "1215", "80 ", "SN3AAA", "599", "599", "PO", "C"},
    {"   7", "211226", "1220", "40 ", "SN3AAA", "599", "599", "WA", "C"},   // PO on 80 m
    {"   8", "211226", "1225", "80 ", "SP4QQQ", "59 ", "59 ", "ZZ", "S"},   // no county ZZ
    {"   9", "211226", "1230", "80 ", "DL1ABC", "599", "599", "007", "C"},  // a serial
    {"  10", "150126", "0930", "40 ", "SP5EEE", "59 ", "59 ", "GD", "S"},   // a month early
    {"  11", "211226", "1235", "80 ", "SP6FFF", "599", "599", "KR", "C"},
    {"  12", "211226", "1240", "80 ", "SP6FFF", "599", "599", "KR", "C"},   // scored twice
    {"  13", "211226", "1245", "40 ", "SP7GGG", "59 ", "59 ", "GD/M", "S"}, // county GD
    {"  14", "211226", "1250", "80 ", "SP9WWW", "599", "599", "WA", "C"},  // known nowhere
};

} // namespace

TEST_F(LogCheckTest, EachKindIsFoundAndNothingElse) {
    LoadKnownCalls();
    for (const Contact& c : SmallLog) {
        Add(c);
    }
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        logTable.Record(i).SetPoints(1);
    }
    struct Expected {
        std::uint16_t index;
        SuspectKind kind;
        std::uint16_t other;
        const char* reason;
    };
    const Expected expected[] = {
        {2, SuspectKind::SimilarCall, 1, "podobny do SP1ABC (nr 1), ta sama wymiana"},
        {5, SuspectKind::SimilarCallBand, 3, "podobny do SQ2XYZ (nr 3), inne pasmo"},
        {7, SuspectKind::ExchangeChanged, 6, "wymiana inna niz PO (nr 6)"},
        {8, SuspectKind::UnknownCounty, 0, "powiat ZZ nieznany w POWIATY.DAT"},
        {14, SuspectKind::UnknownCall, 0, "nieznany w pliku znakow i bazie"},
        {10, SuspectKind::OutsidePeriod, 0, "poza czasem zawodow"},
        {12, SuspectKind::ScoredDuplicate, 0, "powtorzenie z punktami"},
    };
    std::vector<QsoRecord> before;
    for (unsigned i = 1; i <= 14; ++i) {
        before.push_back(logTable.Record(i));
    }
    const std::vector<Suspect> found = Check();
    // The check changes no contact.
    for (unsigned i = 1; i <= 14; ++i) {
        EXPECT_EQ(std::memcmp(&before[i - 1], &logTable.Record(i), sizeof(QsoRecord)), 0) << i;
    }
    ASSERT_EQ(found.size(), std::size(expected));
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(expected[i].reason);
        EXPECT_EQ(found[i].index, expected[i].index);
        EXPECT_EQ(found[i].kind, expected[i].kind);
        EXPECT_EQ(found[i].other, expected[i].other);
        EXPECT_EQ(SuspectReason(found[i]).View(), expected[i].reason);
    }
}

TEST_F(LogCheckTest, OnTwoMetresTheLocatorMustAgreeAndCallsStayApart) {
    VhfStation();
    Add({"   1", "211226", "1800", "2  ", "SP5XYZ", "59 ", "59 ", "003JO91QA", "S"});
    Add({"   2", "211226", "1805", "2  ", "SP5XYZ", "59 ", "59 ", "004JO92QA", "F"}); // moved?
    Add({"   3", "211226", "1810", "2  ", "SP5XYA", "59 ", "59 ", "001KO02MD", "S"}); // other
    Add({"   4", "211226", "1815", "2  ", "SQ5ABC", "59 ", "59 ", "010KO12BC", "S"});
    Add({"   5", "211226", "1820", "2  ", "SQ5ABC", "59 ", "59 ", "011KO12BC", "F"}); // right
    const std::vector<Suspect> found = Check();
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].index, 2);
    EXPECT_EQ(found[0].kind, SuspectKind::ExchangeChanged);
    EXPECT_EQ(SuspectReason(found[0]).View(), "wymiana inna niz 003JO91QA (nr 1)");
}

TEST_F(LogCheckTest, TheFileBesideTheCabrilloListsThemLineByLine) {
    for (const Contact& c : SmallLog) {
        Add(c);
    }
    // No points: no scored duplicate; neither a master call file nor a database: no unknown
    // call (every call would be one).
    EXPECT_EQ(WriteLogCheck(), 5U);
    const std::vector<std::string> lines = Lines(pc.files.ReadFile("TEST.CHK"));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Podejrzane QSO (sprawdz przed wyslaniem logu); nic nie zmieniono",
                         "   2 SP1ABD        80  S 211226 1201  podobny do SP1ABC (nr 1), ta sama wymiana",
                         "   5 SQ2XY         40  C 211226 1212  podobny do SQ2XYZ (nr 3), inne pasmo",
                         "   7 SN3AAA        40  C 211226 1220  wymiana inna niz PO (nr 6)",
                         "   8 SP4QQQ        80  S 211226 1225  powiat ZZ nieznany w POWIATY.DAT",
                         "  10 SP5EEE        40  S 150126 0930  poza czasem zawodow",
                     }));
    // A clean log says so.
    logTable.newIndex = 1;
    Add(SmallLog[0]);
    EXPECT_EQ(WriteLogCheck(), 0U);
    EXPECT_EQ(Lines(pc.files.ReadFile("TEST.CHK")),
              (std::vector<std::string>{
                  "Podejrzane QSO (sprawdz przed wyslaniem logu); nic nie zmieniono", "Brak"}));
}
