#pragma once
// The contest's own period among the logged times. The charts of the summary cover only it,
// so that a contact with a wrong date (a PC clock that lost its setting, a slip in a date
// edit) neither stretches them over years nor is drawn far from the rest.
//
// The rule: the contacts in time order are split wherever two neighbours lie more than
// PeriodGapMinutes apart, and the part with the most contacts is the contest (the earliest
// such part on a tie). A part longer than MaxPeriodMinutes is cut to the window of that
// length that holds the most of its contacts (again the earliest on a tie). The period runs
// from the minute of its first contact to that of its last.

#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::int64_t PeriodGapMinutes = 6 * 60;
constexpr std::int64_t MaxPeriodMinutes = 48 * 60;

// The contacts of the period: positions begin .. end - 1 of the sorted minutes.
struct PeriodRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t Count() const { return end - begin; }
};

// The period of contacts at the given minutes, which are in ascending order; empty for none.
PeriodRange FindContestPeriod(std::span<const std::int64_t> sortedMinutes);
