/*
 * Turns the stored date and time texts of log records into minute numbers and counts contacts over
 * spans of them. CurrentLogRates gathers the valid minutes into one shared table, sorts it, and
 * hands the filled part to ContactsInLast and BestWindow, which both rely on ascending order. Each
 * call overwrites the table, so two calls must not overlap.
 */
#include "scoring/rates.h"

#include <algorithm>
#include <array>

#include "platform/time/clock.h"
#include "core/log_table.h"

namespace {

constexpr int MinutesPerDay = 24 * 60;
// Days from 1970-01-01 to 2000-01-01: contact minutes count from 2000.
constexpr std::int64_t DaysTo2000 = 10'957;

// Reads text[at] and text[at + 1] unchecked, so the caller must have verified the length first;
// value stays untouched on failure.
bool TwoDigits(std::string_view text, std::size_t at, int& value) {
    const char high = text[at];
    const char low = text[at + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') {
        return false;
    }
    value = (high - '0') * 10 + (low - '0');
    return true;
}

// The minutes of the log's contacts, sorted, for CurrentLogRates: a fixed table, so that
// nothing is allocated while contacts are entered.
std::array<std::int64_t, MaxLogRecords> logMinutes{};

} // namespace

bool ContactMinute(const LenStr<6>& date, const LenStr<4>& time, std::int64_t& minute) {
    if (date.Length() != 6 || time.Length() != 4) {
        return false;
    }
    int day = 0, month = 0, year = 0, hour = 0, minutes = 0;
    const std::string_view d = date.View();
    const std::string_view t = time.View();
    if (!TwoDigits(d, 0, day) || !TwoDigits(d, 2, month) || !TwoDigits(d, 4, year) ||
        !TwoDigits(t, 0, hour) || !TwoDigits(t, 2, minutes)) {
        return false;
    }
    year += 2000;
    // The month is tested first, so DaysInMonth only ever gets 1..12.
    if (month < 1 || month > 12 || day < 1 || day > platform::DaysInMonth(year, month) ||
        hour > 23 || minutes > 59) {
        return false;
    }
    // For example 020100 at 0130 is one day past the base: 1 * 1440 + 1 * 60 + 30 = 1530.
    minute = (platform::DaysFromCivil(year, month, day) - DaysTo2000) * MinutesPerDay +
             hour * 60 + minutes;
    return true;
}

BestRate BestWindow(const std::int64_t* sortedMinutes, std::size_t count, int lengthMinutes) {
    BestRate best;
    std::size_t start = 0;
    for (std::size_t end = 0; end < count; ++end) {
        // Stops at start == end at the latest, as long as lengthMinutes is positive. With minutes
        // 0, 30, 59, 60 and a length of 60, the contact at 60 pushes out the one at 0.
        while (sortedMinutes[end] - sortedMinutes[start] >= lengthMinutes) {
            ++start;
        }
        const auto inWindow = static_cast<std::uint32_t>(end - start + 1);
        if (inWindow > best.contacts) {
            best.contacts = inWindow;
            best.startMinute = sortedMinutes[start];
        }
    }
    return best;
}

std::uint32_t ContactsInLast(const std::int64_t* sortedMinutes, std::size_t count,
                             std::int64_t nowMinute, int lengthMinutes) {
    const std::int64_t* end = sortedMinutes + count;
    // At minute 100 with a length of 10 this counts 91..100; contacts stamped later than nowMinute
    // are left out.
    const std::int64_t* first = std::lower_bound(sortedMinutes, end, nowMinute - lengthMinutes + 1);
    const std::int64_t* last = std::upper_bound(first, end, nowMinute);
    return static_cast<std::uint32_t>(last - first);
}

LogRates CurrentLogRates(std::int64_t nowMinute, unsigned lastLine) {
    std::size_t count = 0;
    const unsigned last = std::min<unsigned>(lastLine, MaxLogRecords);
    for (unsigned j = 1; j <= last; ++j) {
        const QsoRecord* record = logTable.records[j];
        std::int64_t minute = 0;
        if (record != nullptr && ContactMinute(record->date, record->time, minute)) {
            logMinutes[count++] = minute;
        }
    }
    // Lines need not be in time order, and entries from count on may be left from an earlier call.
    std::sort(logMinutes.begin(), logMinutes.begin() + static_cast<std::ptrdiff_t>(count));
    LogRates rates;
    // Ten minutes are a sixth of an hour.
    rates.last10PerHour = 6 * ContactsInLast(logMinutes.data(), count, nowMinute, 10);
    rates.last60PerHour = ContactsInLast(logMinutes.data(), count, nowMinute, 60);
    rates.best60 = BestWindow(logMinutes.data(), count, 60).contacts;
    return rates;
}
