#pragma once
// The figures of the post-contest summary, computed from the loaded and scored log, the
// county file and the statistics of the last refresh, so that they equal what the screen and
// the Cabrillo header say.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scoring/rates.h"
#include "shared/len_str.h"

struct SummaryTotals {
    std::uint32_t contacts = 0;
    std::uint32_t duplicates = 0;
    std::int32_t points = 0;
};

// Contacts of one stretch of the contest (10 minutes or an hour), per band code 1..3.
struct RateBucket {
    std::int64_t startMinute = 0; // minutes since 2000-01-01 00:00 UTC
    std::array<std::uint32_t, 4> contacts{};
    std::uint32_t Total() const { return contacts[1] + contacts[2] + contacts[3]; }
};

struct CountyWorked {
    LenStr<2> code;
    LenStr<19> name;
    bool worked80 = false;
    bool worked40 = false;
};

// A worked big square (the first four locator characters) and its grid position.
struct BigSquare {
    LenStr<4> square;
    int column = 0; // longitude index, 0..179
    int row = 0;    // latitude index, 0..179
};

// A contact listed on the page: a duplicate, or one that the charts leave out.
struct ListedContact {
    std::uint16_t index = 0;
    LenStr<14> call;
    LenStr<3> band;
    LenStr<1> mode;
    LenStr<6> date;
    LenStr<4> time;
};

// A contact the check of the log finds suspect, with its reasons (joined by "; " where it is
// suspect in more than one way, so that the page has one row per contact at most).
struct SuspectContact {
    ListedContact contact;
    std::string reasons;
};

struct ContestSummary {
    bool vhf = false; // the 2 m layout: points are kilometres, multipliers big squares
    std::array<std::array<SummaryTotals, 4>, 4> byBandMode{}; // [band 1..3][mode 1..3]
    std::array<SummaryTotals, 4> byBand{};
    std::array<SummaryTotals, 4> byMode{};
    SummaryTotals total;
    std::uint16_t multipliers = 0;
    std::int32_t claimedScore = 0; // as the Cabrillo header computes it

    // The timeline covers the contest's own period (contest_period.h): its contacts per 10
    // minutes and per hour, and its best rates. The contacts outside the period and those
    // whose date or time is no valid stamp are not drawn; they are listed in notDrawn.
    std::uint32_t timedContacts = 0; // the contacts of the period
    std::int64_t periodStart = 0;    // minutes of the period's first and last contact
    std::int64_t periodEnd = 0;
    std::vector<RateBucket> tenMinutes;
    std::vector<RateBucket> hours;
    BestRate best10;
    BestRate best60;
    std::vector<ListedContact> notDrawn; // in log order

    std::vector<CountyWorked> counties;

    // 2 m: the distances of the scored contacts, the farthest one, and the big squares.
    std::vector<std::uint32_t> distancesKm;
    std::uint16_t odxKm = 0;
    LenStr<14> odxCall;
    LenStr<6> odxLocator;
    bool ownSquareValid = false;
    BigSquare ownSquare;
    std::vector<BigSquare> squares;

    std::vector<ListedContact> duplicates;
    std::vector<SuspectContact> suspects; // as the check of the log lists them, in log order
};

// "YYYY-MM-DD hh:mm" of such a minute.
std::string StampText(std::int64_t minute);

// The summary of the log in memory (records 1 .. newIndex - 1) as loaded and scored: it
// takes the sums per mode afresh itself, and the multipliers as the scoring left them.
ContestSummary ComputeSummary();
