// One score for a contact however the log was reached: typed at entry, loaded at the next
// start, and scored again after an older line was finished. Random logs of every kind of
// contact the rules tell apart, each typed through the real entry loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/logging_fixture.h"
#include "scoring/multipliers.h"

using platform::test::RowText;

namespace {

// Counties, a county after a blank name, and special stations: Polish, foreign, a maritime
// mobile and a portable one.
constexpr std::string_view AgreementCountyFile = "[MNOZNIKI]\r\n"
                                                 "GD Gdansk\r\n"
                                                 "KR Krakow\r\n"
                                                 "GA Gdynia\r\n"
                                                 "[ZNAKISPEC]\r\n"
                                                 "SN0TEST       3\r\n"
                                                 "TM0PL         4\r\n"
                                                 "SP0MM/MM      5\r\n"
                                                 "DR0XYZ/P      2\r\n";

// A small pool, so that calls come again: on the same band and mode as duplicates.
constexpr const char* Calls[] = {
    "SP1AB",    "SQ2CD",    "SN3EF",   "SO4GH",   "3Z5IJ",  "SR6KL",     "HF7MN",
    "DL1ABC",   "OK2XYZ",   "G3ABC",   "SP9MM/MM", "DL2MM/MM", "SP1AB/P", "DL1ABC/P",
    "SQ2CD/M",  "SN0TEST",  "TM0PL",   "SP0MM/MM", "DR0XYZ/P", "OK2XYZ/MM",
};
// Counties, codes that are none, the '/' forms, serials and a mixed text.
constexpr const char* Exchanges[] = {
    "GD", "KR", "GA", "XX", "GDX", "GD/M", "KR/P", "G/D", "GD/12", "7", "15", "123", "1", "1A", "",
};
// 2 m: serials of every length before a locator, and a locator alone.
constexpr const char* VhfExchanges[] = {
    "1JO91AA", "12KO02MJ", "123JO90AB", "JO94AB", "7JO90AA", "45KO10AA", "001JO90AB",
};

// One kind of contest: its category and what its contacts are made of.
struct ContestKind {
    const char* category;
    const char* const* exchanges;
    std::size_t exchangeCount;
    bool hf; // the band key and the two HF bands; on 2 m the modes include FM
};

struct Contact {
    std::string call;
    std::string exchange;
    bool toggleBand; // Alt-F4 on the new line before it
    int mode;        // 1 SSB, 2 CW: Alt-F1 or Alt-F2 before it
};

std::vector<Contact> RandomLog(const ContestKind& kind, std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<Contact> log;
    for (int i = 0; i < count; ++i) {
        Contact contact;
        contact.call = Calls[pick(std::size(Calls))];
        contact.exchange = kind.exchanges[pick(kind.exchangeCount)];
        contact.toggleBand = kind.hf && pick(6) == 0;
        contact.mode = pick(5) == 0 ? 2 : (!kind.hf && pick(4) == 0 ? 3 : 1);
        log.push_back(contact);
    }
    return log;
}

// What one way of reaching the log gives: every record's points and exchange, the
// multipliers and the statistics column's WYNIK.
struct Scored {
    std::vector<int> points;
    std::vector<std::string> exchanges;
    int multipliers = 0;
    std::string score;
};

Scored ScoredLog(unsigned contacts) {
    Scored scored;
    for (unsigned j = 1; j <= contacts; ++j) {
        scored.points.push_back(logTable.Record(j).Points());
        scored.exchanges.emplace_back(logTable.Record(j).exchange.View());
    }
    scored.multipliers = multiplierCount;
    scored.score = RowText(18, 62, 80); // " WYNIK" and its figure
    return scored;
}

void ExpectSame(const Scored& a, const Scored& b, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (std::size_t j = 0; j < a.points.size(); ++j) {
        SCOPED_TRACE("record " + std::to_string(j + 1));
        EXPECT_EQ(a.points[j], b.points[j]);
        EXPECT_EQ(a.exchanges[j], b.exchanges[j]);
    }
    EXPECT_EQ(a.multipliers, b.multipliers);
    EXPECT_EQ(a.score, b.score);
}

} // namespace

class ScoringAgreementTest : public LoggingTest {
protected:
    void SetUp() override {
        LoggingTest::SetUp();
        pc.files.WriteFile("POWIATY.DAT", AgreementCountyFile);
    }
    void TypeLog(const std::vector<Contact>& log) {
        for (const Contact& contact : log) {
            if (contact.toggleBand) {
                Press(logging_test::Ext(scan::AltF1 + 3));
            }
            Press(KeyAltF(contact.mode));
            LogContact(contact.call, contact.exchange);
        }
    }
};

TEST_F(ScoringAgreementTest, EntryReloadAndRescoreGiveEveryContactTheSameScore) {
    constexpr int Contacts = 40;
    const ContestKind kinds[] = {
        {"KF NADMOR", Exchanges, std::size(Exchanges), true},
        {"UKF", VhfExchanges, std::size(VhfExchanges), false},
    };
    for (const ContestKind& kind : kinds)
    for (std::uint32_t seed = 1; seed <= (kind.hf ? 15U : 5U); ++seed) {
        SCOPED_TRACE(std::string(kind.category) + ", seed " + std::to_string(seed));
        FreshStart();
        pc.files.WriteFile("TEST.PAR", ParamFile(kind.category));
        const std::vector<Contact> log = RandomLog(kind, seed, Contacts);
        TypeLog(log);
        RunUntilIdle();
        ASSERT_EQ(logTable.newIndex, Contacts + 1);
        const Scored atEntry = ScoredLog(Contacts);

        Restart();
        RunUntilIdle();
        const Scored reloaded = ScoredLog(Contacts);
        ExpectSame(atEntry, reloaded, "reloaded");

        // Line 40 finished again unchanged: the whole log is scored again.
        Restart();
        Press(logging_test::Ext(scan::Up));
        Type("\r\r\r\r");
        RunUntilIdle();
        ASSERT_EQ(logTable.current, Contacts + 1);
        const Scored rescored = ScoredLog(Contacts);
        ExpectSame(atEntry, rescored, "re-scored");
    }
}
