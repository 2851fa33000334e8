/*
 * Turns the loaded log into the figures of one summary. A single pass over the records adds up the
 * totals, picks out duplicates and distances, and gathers the contacts that have a valid stamp.
 * That timeline is then sorted, cut to the contest's period and counted into buckets, while the
 * contacts left over are listed. The duplicate scan, the worked table and the multiplier count are
 * state shared with the scoring, so the scan is prepared before the pass and the county and square
 * lists show what the worked table holds at that moment.
 */
#include "reports/contest_summary.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/time/clock.h"
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "reports/cabrillo.h"
#include "reports/contest_period.h"
#include "reports/log_check.h"
#include "scoring/duplicates.h"
#include "scoring/locator.h"
#include "scoring/multipliers.h"
#include "scoring/statistics.h"

namespace {

constexpr int MinutesPerDay = 24 * 60;

// Days from 1970-01-01 to 2000-01-01: the summary counts its minutes from 2000.
constexpr std::int64_t DaysTo2000 = 10'957;

// A duplicate still counts as a contact, and its points are added just as the record holds them.
void Add(SummaryTotals& totals, std::int16_t points, bool duplicate) {
    ++totals.contacts;
    totals.points += points;
    if (duplicate) {
        ++totals.duplicates;
    }
}

// Letters count tens and digits count ones, so "JO91" gives column 9 * 10 + 9 = 99 and row 14 * 10
// + 1 = 141. Lower-case letters are refused, and on false the two outputs keep their old values.
bool SquareIndexes(std::string_view square, int& column, int& row) {
    if (square.size() < 4) {
        return false;
    }
    const char field0 = square[0];
    const char field1 = square[1];
    if (field0 < 'A' || field0 > 'R' || field1 < 'A' || field1 > 'R' || square[2] < '0' ||
        square[2] > '9' || square[3] < '0' || square[3] > '9') {
        return false;
    }
    column = (field0 - 'A') * 10 + (square[2] - '0');
    row = (field1 - 'A') * 10 + (square[3] - '0');
    return true;
}

// A contact whose date and time are a valid stamp.
struct TimedContact {
    std::int64_t minute = 0;
    std::uint8_t band = 0;
    std::uint16_t line = 0; // its index in the log
};
using Timeline = std::vector<TimedContact>; // in time order

// Needs the contacts in time order, because the first and the last one set the range. Stretches
// without a contact get a bucket too, so the time axis has no gaps: with a length of 10, contacts
// at minutes 1003 and 1027 give buckets starting at 1000, 1010 and 1020.
std::vector<RateBucket> Buckets(const Timeline& timed, int lengthMinutes) {
    std::vector<RateBucket> buckets;
    if (timed.empty()) {
        return buckets;
    }
    const auto floorTo = [lengthMinutes](std::int64_t minute) {
        return minute - minute % lengthMinutes;
    };
    const std::int64_t first = floorTo(timed.front().minute);
    const std::int64_t last = floorTo(timed.back().minute);
    buckets.resize(static_cast<std::size_t>((last - first) / lengthMinutes + 1));
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        buckets[i].startMinute = first + static_cast<std::int64_t>(i) * lengthMinutes;
    }
    for (const TimedContact& contact : timed) {
        const auto slot =
            static_cast<std::size_t>((floorTo(contact.minute) - first) / lengthMinutes);
        ++buckets[slot].contacts[contact.band];
    }
    return buckets;
}

ListedContact Listed(std::uint16_t line) {
    const QsoRecord& record = logTable.Record(line);
    return {line, record.call, record.band, record.mode, record.date, record.time};
}

// What the check of the log before hand-in finds, one entry per contact in log order with
// all its reasons.
void CollectSuspects(ContestSummary& summary, std::uint16_t last) {
    // One text per log line, with place 0 unused. Gathering by line first gives one entry per
    // contact in log order, in whatever order the findings arrive.
    std::vector<std::string> reasons(static_cast<std::size_t>(last) + 1);
    CheckLog(
        [](const Suspect& suspect, void* context) {
            auto& all = *static_cast<std::vector<std::string>*>(context);
            // A finding for a line beyond the summarised ones is dropped, as it has no place in
            // the vector.
            if (suspect.index < all.size()) {
                std::string& text = all[suspect.index];
                text += (text.empty() ? "" : "; ") + std::string(SuspectReason(suspect).View());
            }
        },
        &reasons);
    for (std::uint16_t line = 1; line <= last; ++line) {
        if (!reasons[line].empty()) {
            summary.suspects.push_back({Listed(line), std::move(reasons[line])});
        }
    }
}

// The contest's period goes into the charts and the best rates; every other contact of the
// log, up to line last, is listed instead.
void TakeTimeline(ContestSummary& summary, const Timeline& timed, std::uint16_t last) {
    std::vector<std::int64_t> minutes;
    minutes.reserve(timed.size());
    for (const TimedContact& contact : timed) {
        minutes.push_back(contact.minute);
    }
    // The minutes stand in the same order as timed, so the positions of the period apply to both.
    const PeriodRange period = FindContestPeriod(minutes);
    const Timeline drawn(timed.begin() + static_cast<std::ptrdiff_t>(period.begin),
                         timed.begin() + static_cast<std::ptrdiff_t>(period.end));
    // Marked by log line rather than by place in the timeline, so that contacts without a valid
    // stamp, which never entered it, are listed as not drawn as well.
    std::vector<bool> isDrawn(static_cast<std::size_t>(last) + 1, false);
    for (const TimedContact& contact : drawn) {
        isDrawn[contact.line] = true;
    }
    summary.timedContacts = static_cast<std::uint32_t>(drawn.size());
    if (!drawn.empty()) {
        summary.periodStart = drawn.front().minute;
        summary.periodEnd = drawn.back().minute;
    }
    summary.tenMinutes = Buckets(drawn, 10);
    summary.hours = Buckets(drawn, 60);
    std::vector<std::int64_t> drawnMinutes;
    drawnMinutes.reserve(drawn.size());
    for (const TimedContact& contact : drawn) {
        drawnMinutes.push_back(contact.minute);
    }
    summary.best10 = BestWindow(drawnMinutes.data(), drawnMinutes.size(), 10);
    summary.best60 = BestWindow(drawnMinutes.data(), drawnMinutes.size(), 60);
    for (std::uint16_t line = 1; line <= last; ++line) {
        if (!isDrawn[line]) {
            summary.notDrawn.push_back(Listed(line));
        }
    }
}

// The entries are taken to be filled from the front without gaps: the first empty one ends the
// search.
bool WorkedOnBand(const LenStr<2>& code, int band) {
    for (int i = 1; i <= 80; ++i) {
        const LenStr<5>& entry = workedTable.rows[band][i];
        if (entry.Empty()) {
            return false;
        }
        if (entry == code.View()) {
            return true;
        }
    }
    return false;
}

void CollectCounties(ContestSummary& summary) {
    for (unsigned i = 1; i <= countyTable.countyCount && i <= 80; ++i) {
        const County& county = countyTable.counties[i];
        if (county.code.Empty()) {
            break; // the scoring stops at the first blank code too
        }
        CountyWorked row;
        row.code = county.code;
        row.name = county.name;
        // On 2 m both flags stay false, since the worked table is then read as squares.
        if (!summary.vhf) {
            row.worked80 = WorkedOnBand(county.code, 1);
            row.worked40 = WorkedOnBand(county.code, 2);
        }
        summary.counties.push_back(row);
    }
}

void CollectSquares(ContestSummary& summary) {
    const std::string_view own = contestParams.locator.View().substr(0, 4);
    summary.ownSquareValid =
        SquareIndexes(own, summary.ownSquare.column, summary.ownSquare.row);
    if (summary.ownSquareValid) {
        summary.ownSquare.square = own;
    }
    for (int i = 1; i <= 160; ++i) {
        // An empty entry ends the list, while one that is no valid square is only skipped.
        const LenStr<5>& entry = workedTable.Entry(i);
        if (entry.Empty()) {
            break;
        }
        BigSquare square;
        square.square = entry.View().substr(0, 4);
        if (SquareIndexes(square.square.View(), square.column, square.row)) {
            summary.squares.push_back(square);
        }
    }
}

} // namespace

// Minute 1500 is day 1 with 60 minutes left over, which gives "2000-01-02 01:00".
std::string StampText(std::int64_t minute) {
    const platform::CalendarDate date = platform::CivilFromDays(minute / MinutesPerDay + DaysTo2000);
    const auto inDay = static_cast<int>(minute % MinutesPerDay);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day, inDay / 60,
                  inDay % 60);
    return text;
}

ContestSummary ComputeSummary() {
    ContestSummary summary;
    // The sections of the screen's scoring: its band decides, for a check log as well.
    summary.vhf = programState.currentBand == 3;
    // newIndex is one past the last record. The test for 0 keeps the unsigned subtraction from
    // wrapping, and the capacity limits the result to the table's size.
    const auto last = static_cast<std::uint16_t>(
        std::min<unsigned>(logTable.newIndex > 0 ? logTable.newIndex - 1U : 0, logTable.capacity));
    PrepareDuplicateScan(last);

    Timeline timed;
    for (std::uint16_t j = 1; j <= last; ++j) {
        const QsoRecord& record = logTable.Record(j);
        const std::uint8_t band = BandCodeOf(record.band.View());
        const std::uint8_t mode = ModeCodeOf(record.mode.View());
        const bool duplicate = IsPreparedDuplicate(j);
        const std::int16_t points = record.Points();
        Add(summary.total, points, duplicate);
        // An unknown band or mode has code 0 and is counted in place 0 of these arrays, so the sum
        // over all four places still equals the total.
        Add(summary.byBand[band], points, duplicate);
        Add(summary.byMode[mode], points, duplicate);
        Add(summary.byBandMode[band][mode], points, duplicate);
        if (duplicate) {
            summary.duplicates.push_back(Listed(j));
        }
        if (std::int64_t minute = 0; ContactMinute(record.date, record.time, minute)) {
            timed.push_back({minute, band, j});
        }
        // On 2 m the points are kilometres. Only positive ones pass, which keeps the casts to
        // unsigned from turning a negative value into a huge distance; the strict comparison below
        // leaves the earliest contact as the farthest on a tie.
        if (band == 3 && !duplicate && points > 0) {
            summary.distancesKm.push_back(static_cast<std::uint32_t>(points));
            if (static_cast<std::uint16_t>(points) > summary.odxKm) {
                summary.odxKm = static_cast<std::uint16_t>(points);
                summary.odxCall = record.call;
                // The locator follows a three-character serial: "007JO91AB" gives "JO91AB". The
                // start is limited to the length because substr throws when it lies beyond the
                // end, so a shorter exchange gives an empty locator.
                summary.odxLocator = record.exchange.View().substr(
                    std::min<std::size_t>(3, record.exchange.Length()), 6);
            }
        }
    }
    // The period search and the buckets rely on ascending minutes; the stable sort keeps contacts
    // of the same minute in log order.
    std::stable_sort(timed.begin(), timed.end(), [](const TimedContact& a, const TimedContact& b) {
        return a.minute < b.minute;
    });
    TakeTimeline(summary, timed, last);

    TallyStatistics(1);
    summary.multipliers = multiplierCount;
    summary.claimedScore = ClaimedScore();
    CollectCounties(summary);
    if (summary.vhf) {
        CollectSquares(summary);
    }
    CollectSuspects(summary, last);
    return summary;
}
