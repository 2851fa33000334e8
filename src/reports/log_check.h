#pragma once
// The check of the log before it is handed in: the contacts that a committee would likely
// take points for, each with its reason. It changes nothing; DRUKUJLOG writes the list to
// NAME.CHK beside the Cabrillo file, and the summary page shows it.

#include <cstdint>

#include "shared/len_str.h"

enum class SuspectKind : std::uint8_t {
    SimilarCall,     // one character away from another call worked with the same exchange
    SimilarCallBand, // the same, worked on another band
    ExchangeChanged, // the station's exchange differs from its contact on another band or mode
    UnknownCounty,   // a county code POWIATY.DAT does not list
    UnknownCall,     // neither the master call file nor the call database knows the call
    OutsidePeriod,   // outside the contest's period, or no valid date and time
    ScoredDuplicate, // a duplicate that scores points
};

struct Suspect {
    std::uint16_t index = 0; // the suspect contact
    SuspectKind kind = SuspectKind::SimilarCall;
    std::uint16_t other = 0; // the contact it is compared with, 0 for none
};

// Receives each suspect contact; context is the caller's.
using SuspectSink = void (*)(const Suspect& suspect, void* context);

// Checks the contacts 1 .. newIndex - 1 kind by kind, each kind in log order, and hands
// every suspect to sink. Of two calls one character apart, the one worked fewer times (the
// later one on a tie) is the suspect. Unknown calls are looked for only while the master
// call file or the call database holds calls: with neither, every call would be unknown.
// Nothing is allocated.
void CheckLog(SuspectSink sink, void* context);

// The reason, in the program's Polish: "podobny do SP1ABC (nr 3), ta sama wymiana".
LenStr<60> SuspectReason(const Suspect& suspect);

// Writes NAME.CHK, a header line and one line per suspect contact (its number, call, band,
// mode, date, time and reason), replacing an earlier file once it is whole; returns the
// number of suspects.
unsigned WriteLogCheck();
