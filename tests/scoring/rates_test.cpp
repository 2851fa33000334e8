#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/terminal/text_output.h"
#include "scoring/rates.h"
#include "scoring/statistics.h"
#include "scoring_fixture.h"

using platform::test::RowText;

namespace {

// Minute 0 stands for 12:00 of some day; the windows count whole minutes.
struct WindowCase {
    const char* name;
    std::vector<std::int64_t> minutes; // ascending
    int lengthMinutes;
    std::uint32_t bestContacts;
    std::int64_t bestStart;
};

TEST(RatesTest, TheBestWindowIsTheEarliestThatHoldsTheMostContacts) {
    const WindowCase cases[] = {
        {"no contacts", {}, 60, 0, 0},
        {"one contact", {5}, 60, 1, 5},
        {"a minute 60 after the first is outside", {0, 59, 60}, 60, 2, 0},
        {"the later, fuller hour", {0, 100, 101, 102}, 60, 3, 100},
        {"a tie keeps the earlier", {0, 1, 200, 201}, 60, 2, 0},
        {"ten minutes", {0, 5, 9, 10, 11, 12, 15}, 10, 5, 5},
        {"many in one minute", {7, 7, 7, 7}, 10, 4, 7},
    };
    for (const WindowCase& row : cases) {
        SCOPED_TRACE(row.name);
        const BestRate best = BestWindow(row.minutes.data(), row.minutes.size(), row.lengthMinutes);
        EXPECT_EQ(best.contacts, row.bestContacts);
        EXPECT_EQ(best.startMinute, row.bestStart);
    }
}

TEST(RatesTest, TheLastMinutesEndWithThePresentMinute) {
    const std::vector<std::int64_t> minutes = {0, 50, 51, 59, 60, 60, 61};
    struct Case {
        const char* name;
        std::int64_t now;
        int length;
        std::uint32_t contacts;
    } cases[] = {
        {"the present minute counts", 60, 1, 2},
        {"ten minutes to 60: 51..60", 60, 10, 4},
        {"an hour to 60: 1..60", 60, 60, 5},
        {"an hour to 59: 0..59", 59, 60, 4},
        {"a contact after now is not counted", 60, 2, 3},
        {"long after the last", 200, 60, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ContactsInLast(minutes.data(), minutes.size(), row.now, row.length),
                  row.contacts);
    }
}

class LogRatesTest : public ScoringTest {
protected:
    // A contact stamped on 21 December 2026 at hh:mm.
    void LogAt(int hour, int minute) {
        QsoRecord& record = Log("80 ", "SP1ABC", "GD", "S");
        char time[8];
        std::snprintf(time, sizeof time, "%02d%02d", hour, minute);
        record.time = std::string_view(time, 4);
        record.date = "211226";
    }
    static std::int64_t At(int hour, int minute) {
        std::int64_t value = 0;
        EXPECT_TRUE(ContactMinute(LenStr<6>("211226"), LenStr<4>("0000"), value));
        return value + hour * 60 + minute;
    }
};

// The scripted hour: one contact a minute from 11:00 to 11:59, then two a minute from 12:41
// to 12:50. The figures follow from the rule: the last 10 minutes times 6, the last 60
// minutes as they are, the best 60 minutes of the whole log.
TEST_F(LogRatesTest, AScriptedHourGivesTheRatesOfItsWindows) {
    for (int minute = 0; minute < 60; ++minute) {
        LogAt(11, minute);
    }
    for (int minute = 41; minute <= 50; ++minute) {
        LogAt(12, minute);
        LogAt(12, minute);
    }
    LogAt(99, 99); // a stamp that is no time counts nowhere

    LogRates rates = CurrentLogRates(At(12, 50), logTable.newIndex - 1U);
    EXPECT_EQ(rates.last10PerHour, 120U);
    EXPECT_EQ(rates.last60PerHour, 29U); // 11:51..11:59 and the twenty of 12:41..12:50
    EXPECT_EQ(rates.best60, 60U);

    rates = CurrentLogRates(At(13, 0), logTable.newIndex - 1U);
    EXPECT_EQ(rates.last10PerHour, 0U);
    EXPECT_EQ(rates.last60PerHour, 20U);
    EXPECT_EQ(rates.best60, 60U);
}

// The line on the bottom of the log frame, drawn with the statistics from the program's clock,
// and again as the clock moves on; the cursor is left where it was.
TEST_F(LogRatesTest, TheFrameLineShowsTheRatesAtTheProgramsClock) {
    for (int minute = 45; minute <= 50; ++minute) {
        LogAt(12, minute);
    }
    pc.clock.SetUtc(2026, 12, 21, 12, 50, 30);
    platform::SetWindow(2, 9, 60, 19);
    platform::GoTo(5, 3);
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(RowText(20, 2, 24), " 10'  36 60'   6 MX   6");
    EXPECT_EQ(platform::WhereX(), 5);
    EXPECT_EQ(platform::WhereY(), 3);

    pc.clock.SetUtc(2026, 12, 21, 12, 57, 0);
    DrawRates();
    EXPECT_EQ(RowText(20, 2, 24), " 10'  18 60'   6 MX   6");
}

} // namespace
