#pragma once
// What the exchange being typed on the new line would count: a new multiplier of its band
// (a county not yet worked there on 80 m and 40 m, a big square not yet worked on 2 m), one
// worked already, or on 80 m and 40 m a county code the county file does not list (the
// contact still scores 1 point and no multiplier). Said on the message line while the
// exchange is typed, and once more after the contact is stored when it was a new one.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

enum class MarkKind : std::uint8_t {
    None, // nothing to say: a serial number, a text too short, a duplicate, an older line
    NewCounty,
    WorkedCounty,
    UnknownCounty,
    NewSquare,
    WorkedSquare,
};

struct ExchangeMark {
    MarkKind kind = MarkKind::None;
    LenStr<5> key; // the county code or the big square
    std::uint8_t band = 0;
    bool operator==(const ExchangeMark&) const = default;
};

// The mark of an exchange on a band by the multipliers worked so far; a duplicate counts
// nothing and gets none.
ExchangeMark MarkOfExchange(const LenStr<9>& exchange, std::uint8_t band, bool duplicate);
// The texts of the message line: while typing, and after the contact is stored (empty when
// the contact was no new multiplier).
LenStr<40> TypingMarkText(const ExchangeMark& mark);
LenStr<40> LoggedMarkText(const ExchangeMark& mark);

// The message line for the exchange of the line being edited, redrawn only when the mark
// changes; a mark that goes clears the line it wrote.
void ShowExchangeMark(const LenStr<9>& exchange);
// The mark the line had before it was scored, for the message after it is stored.
ExchangeMark TakeMarkBeforeScoring();
void ShowLoggedMark(const ExchangeMark& mark);
void ResetMultiplierMark();
