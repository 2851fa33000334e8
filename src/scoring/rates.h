#pragma once
// Contact rates: the best stretch of a given length, and the rates up to the present minute.
// The summary page and the main screen take their best hour from the same BestWindow, so the
// two never disagree about the same contacts.

#include <cstddef>
#include <cstdint>

#include "shared/len_str.h"

// The most contacts in any window of a given length, and where the window starts.
struct BestRate {
    std::uint32_t contacts = 0;
    std::int64_t startMinute = 0;
};

// What the main screen shows: contacts an hour over the last 10 and the last 60 minutes, and
// the most contacts of any 60 minutes so far.
struct LogRates {
    std::uint32_t last10PerHour = 0;
    std::uint32_t last60PerHour = 0;
    std::uint32_t best60 = 0;
};

// Minutes since 2000-01-01 00:00 of a stored DDMMYY date and hhmm time (years 2000..2099);
// false when either is not a valid stamp.
bool ContactMinute(const LenStr<6>& date, const LenStr<4>& time, std::int64_t& minute);

// The most contacts whose minutes (ascending) lie within lengthMinutes of the window's first
// contact; the earliest such window on a tie.
BestRate BestWindow(const std::int64_t* sortedMinutes, std::size_t count, int lengthMinutes);

// The contacts of the lengthMinutes that end with nowMinute (nowMinute included).
std::uint32_t ContactsInLast(const std::int64_t* sortedMinutes, std::size_t count,
                             std::int64_t nowMinute, int lengthMinutes);

// The rates of the contacts of lines 1 .. lastLine whose stamp is valid, at the given minute.
// Works in a table of its own, allocated with the program's state.
LogRates CurrentLogRates(std::int64_t nowMinute, unsigned lastLine);
