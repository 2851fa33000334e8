#include "reports/contest_period.h"

namespace {

// The part between two gaps longer than PeriodGapMinutes that holds the most contacts.
PeriodRange LargestPart(std::span<const std::int64_t> minutes) {
    PeriodRange best;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= minutes.size(); ++i) {
        if (i == minutes.size() || minutes[i] - minutes[i - 1] > PeriodGapMinutes) {
            if (i - start > best.Count()) {
                best = {start, i};
            }
            start = i;
        }
    }
    return best;
}

// The window of at most MaxPeriodMinutes inside the part that holds the most contacts.
PeriodRange BusiestWindow(std::span<const std::int64_t> minutes, PeriodRange part) {
    PeriodRange best;
    std::size_t end = part.begin;
    for (std::size_t start = part.begin; start < part.end; ++start) {
        while (end < part.end && minutes[end] - minutes[start] <= MaxPeriodMinutes) {
            ++end;
        }
        if (end - start > best.Count()) {
            best = {start, end};
        }
    }
    return best;
}

} // namespace

PeriodRange FindContestPeriod(std::span<const std::int64_t> sortedMinutes) {
    if (sortedMinutes.empty()) {
        return {};
    }
    const PeriodRange part = LargestPart(sortedMinutes);
    if (sortedMinutes[part.end - 1] - sortedMinutes[part.begin] <= MaxPeriodMinutes) {
        return part;
    }
    return BusiestWindow(sortedMinutes, part);
}
