#pragma once
// The spot lines of a DX cluster node, as every node sends them:
//   "DX de SP9ABC:     3512.0  SP1XYZ       CQ TEST           1234Z"
// the spotter ending in ':', the frequency in kHz, the call spotted, a comment and the time.
// Pure: a line in, a spot or nothing out.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

// The longest line taken as a spot: a node's spot line is 75 characters, a few more with a
// locator behind the time.
constexpr std::size_t MaxSpotLineLength = 100;

struct Spot {
    LenStr<14> call;              // upper-case letters, digits and '/'
    std::int64_t frequencyHz = 0; // from kHz with up to three decimals
};

// True with the spot when the line is a spot line whose frequency and call are well formed;
// anything else (talk, announcements, a cut or malformed line) is none.
bool ParseSpotLine(std::string_view line, Spot& spot);

// A call as the band map holds it: 3 to 14 characters of A-Z, 0-9 and '/', with at least one
// letter and one digit, not starting or ending with '/'.
bool IsSpotCall(std::string_view call);
