#pragma once
// The check list of the call being typed ("SPR" on): in the lower area, the calls that
// contain the typed text, each once, from the log (a worked one followed by '*', a duplicate
// of the new line in light red), then the callsign database when it is on, then the master
// call file; on the last row apart, the calls one character away from the typed one.
// Alt-P lists the same calls, gathered the same way.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

// Where a listed call was found: the master call file, the callsign database, the log (a
// duplicate when worked on the band and in the mode of the new line).
enum class CheckMark : std::uint8_t { Master, Database, Worked, Duplicate };

constexpr bool Logged(CheckMark mark) {
    return mark == CheckMark::Worked || mark == CheckMark::Duplicate;
}

struct CheckEntry {
    LenStr<14> call;
    CheckMark mark = CheckMark::Master;
};

// The calls gathered, each once, into the caller's cells: those containing the text, and
// apart those one character away. Full cells take no more.
struct CheckCalls {
    CheckEntry* partial;
    std::size_t partialMax;
    std::size_t partialCount;
    CheckEntry* near;
    std::size_t nearMax;
    std::size_t nearCount;
};

// The log's calls first (the line being edited left out), then the database's when it is
// on, then the master file's.
void GatherCheckCalls(std::string_view text, CheckCalls& calls);

// The text colour of a listed call: white, yellow when worked, light red for a duplicate.
std::uint8_t CheckMarkColor(CheckMark mark);

void ShowCheckList(const LenStr<14>& call);
