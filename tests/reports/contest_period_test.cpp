#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "reports/contest_period.h"

namespace {

using Minutes = std::vector<std::int64_t>;

// Contacts every step minutes from first on, count of them.
Minutes Every(std::int64_t first, std::int64_t step, int count) {
    Minutes minutes;
    for (int i = 0; i < count; ++i) {
        minutes.push_back(first + step * i);
    }
    return minutes;
}

Minutes Joined(std::initializer_list<Minutes> parts) {
    Minutes all;
    for (const Minutes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A day of the contest: 2026-12-21 06:00, minutes since 2000-01-01.
constexpr std::int64_t ContestStart = 9852LL * 1440 + 360;

} // namespace

TEST(ContestPeriodTest, ThePeriodIsTheLargestPartBetweenLongGapsAtMostTwoDaysLong) {
    struct Row {
        const char* name;
        Minutes minutes;
        std::size_t begin;
        std::size_t end;
    };
    const Row rows[] = {
        {"no contact", {}, 0, 0},
        {"one contact", {ContestStart}, 0, 1},
        {"a contest of four hours", Every(ContestStart, 4, 60), 0, 60},
        {"one contact dated 01.01.00 before it", Joined({{0}, Every(ContestStart, 4, 60)}), 1,
         61},
        {"contacts a year later behind it",
         Joined({Every(ContestStart, 4, 60), Every(ContestStart + 525'600, 1, 3)}), 0, 60},
        {"test contacts the evening before",
         Joined({Every(ContestStart - 600, 2, 5), Every(ContestStart, 4, 60)}), 5, 65},
        {"a gap of six hours keeps the parts together",
         Joined({Every(ContestStart, 4, 10), Every(ContestStart + 36 + 360, 4, 10)}), 0, 20},
        {"a gap of one minute more splits them; the larger part is the contest",
         Joined({Every(ContestStart, 4, 10), Every(ContestStart + 36 + 361, 4, 11)}), 10, 21},
        {"two parts alike: the earlier one",
         Joined({Every(ContestStart, 4, 10), Every(ContestStart + 2000, 4, 10)}), 0, 10},
        // One contact an hour for a hundred hours, without a long gap: the first 48 hours
        // hold 49 contacts, as many as any later window, and come first.
        {"a part longer than two days is cut to 48 hours", Every(ContestStart, 60, 101), 0, 49},
        // Every window from the second sparse contact on holds the hundred dense ones and 110
        // in all: the earliest of them.
        {"the two days that hold the busiest hours",
         Joined({Every(ContestStart, 300, 10), Every(ContestStart + 3000, 1, 100),
                 Every(ContestStart + 3100, 300, 20)}),
         1, 111},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PeriodRange period = FindContestPeriod(row.minutes);
        EXPECT_EQ(period.begin, row.begin);
        EXPECT_EQ(period.end, row.end);
        if (period.Count() > 0) {
            EXPECT_LE(row.minutes[period.end - 1] - row.minutes[period.begin], MaxPeriodMinutes);
        }
    }
}
