#include "scoring/check_list.h"

#include <algorithm>
#include <string_view>

#include "platform/terminal/text_output.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "scoring/call_database.h"
#include "scoring/master_calls.h"

namespace {

constexpr std::size_t PartialRows = 4;
constexpr std::size_t PartialColumns = 4;
constexpr std::size_t MaxPartial = PartialRows * PartialColumns;
constexpr std::size_t MaxNear = 8;
// The most calls the master file is asked for at once.
constexpr std::size_t MaxMasterAsked = 96;
constexpr int ColumnWidth = 14;
constexpr int NearRow = 5;
constexpr int LastColumn = 60;
constexpr std::uint8_t Background = 1, PlainColor = 15;

bool Holds(const CheckEntry* entries, std::size_t count, std::string_view call) {
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].call.View() == call) {
            return true;
        }
    }
    return false;
}

bool Contains(std::string_view call, std::string_view text) {
    return call.find(text) != std::string_view::npos;
}

// Whether a call can be listed at all: it holds the text or is one character away from it.
// Most calls fail at once, before anything else is looked at.
bool Candidate(std::string_view call, std::string_view text) {
    return Contains(call, text) || OneCharacterApart(text, call);
}

// A call goes to the partial matches when it contains the text, else to the near ones; a
// call listed already keeps its first place. Full lists take no more.
void Offer(CheckCalls& list, std::string_view call, std::string_view text, CheckMark seen) {
    if (call.empty() || Holds(list.partial, list.partialCount, call) ||
        Holds(list.near, list.nearCount, call)) {
        return;
    }
    if (Contains(call, text)) {
        if (list.partialCount < list.partialMax) {
            list.partial[list.partialCount++] = {LenStr<14>(call), seen};
        }
    } else if (list.nearCount < list.nearMax && OneCharacterApart(text, call)) {
        list.near[list.nearCount++] = {LenStr<14>(call), seen};
    }
}

// The logged call is a duplicate of the new line: the rule of the duplicate check, with the
// band and mode in force.
bool DuplicateOfNewLine(const QsoRecord& record) {
    const std::uint8_t band = programState.currentBand;
    if (!(record.mode.View() == ModeLetters[programState.currentMode])) {
        return false;
    }
    return band == 3 || record.band.View() == BandNames[band];
}

void MarkDuplicate(CheckEntry* entries, std::size_t count, std::string_view call) {
    for (std::size_t k = 0; k < count; ++k) {
        if (entries[k].call.View() == call) {
            entries[k].mark = CheckMark::Duplicate;
        }
    }
}

// The calls as they were logged; one worked on the band and in the mode of the new line is
// marked a duplicate wherever it first appears.
void OfferLog(CheckCalls& list, std::string_view text) {
    const unsigned last = std::min<unsigned>(logTable.newIndex, MaxLogRecords + 1);
    for (unsigned i = 1; i < last; ++i) {
        const QsoRecord* record = logTable.records[i];
        if (i == logTable.current || record == nullptr) {
            continue;
        }
        const std::string_view call = record->call.View();
        if (!Candidate(call, text)) {
            continue;
        }
        Offer(list, call, text, CheckMark::Worked);
        if (DuplicateOfNewLine(*record)) {
            MarkDuplicate(list.partial, list.partialCount, call);
            MarkDuplicate(list.near, list.nearCount, call);
        }
    }
}

void OfferDatabase(CheckCalls& list, std::string_view text) {
    if (!programState.databaseUse || callDatabase.lines == nullptr) {
        return;
    }
    for (std::uint16_t i = 0; i < callDatabase.lineCount; ++i) {
        const std::string_view line = callDatabase.lines[i].View();
        const std::string_view call =
            line.substr(0, std::min({line.find(' '), line.size(), DatabaseCallWidth}));
        if (Candidate(call, text)) {
            Offer(list, call, text, CheckMark::Database);
        }
    }
}

void OfferMaster(CheckCalls& list, std::string_view text) {
    std::string_view calls[MaxMasterAsked];
    const std::size_t asked = std::min(std::size(calls), list.partialMax + list.nearMax);
    const std::size_t partial = MasterCallsContaining(text, calls, asked);
    for (std::size_t i = 0; i < partial; ++i) {
        Offer(list, calls[i], text, CheckMark::Master);
    }
    const std::size_t near = MasterCallsNear(text, calls, asked);
    for (std::size_t i = 0; i < near; ++i) {
        Offer(list, calls[i], text, CheckMark::Master);
    }
}

void WriteEntry(const CheckEntry& entry) {
    platform::SetTextColor(CheckMarkColor(entry.mark));
    platform::WriteText(entry.call.View());
    if (Logged(entry.mark)) {
        platform::WriteChar('*');
    }
}

void Draw(const CheckCalls& list) {
    for (std::size_t i = 0; i < list.partialCount; ++i) {
        platform::GoTo(3 + static_cast<int>(i / PartialRows) * ColumnWidth,
                       1 + static_cast<int>(i % PartialRows));
        WriteEntry(list.partial[i]);
    }
    if (list.nearCount == 0) {
        return;
    }
    platform::GoTo(1, NearRow);
    platform::SetTextColor(PlainColor);
    platform::WriteText("1 ZNAK:");
    int column = 9;
    for (std::size_t i = 0; i < list.nearCount; ++i) {
        const int width = static_cast<int>(list.near[i].call.Length()) + 2;
        // The last cell of the window stays free: writing there would scroll it.
        if (column + width > LastColumn) {
            break;
        }
        platform::GoTo(column, NearRow);
        WriteEntry(list.near[i]);
        column += width;
    }
}

} // namespace

void GatherCheckCalls(std::string_view text, CheckCalls& list) {
    OfferLog(list, text);
    OfferDatabase(list, text);
    OfferMaster(list, text);
}

std::uint8_t CheckMarkColor(CheckMark mark) {
    constexpr std::uint8_t WorkedColor = 14, DuplicateColor = 12;
    return mark == CheckMark::Duplicate ? DuplicateColor
           : mark == CheckMark::Worked  ? WorkedColor
                                        : PlainColor;
}

void ShowCheckList(const LenStr<14>& call) {
    const int cursorX = platform::WhereX();
    const int cursorY = platform::WhereY();
    const platform::WindowRect window = platform::CurrentWindow();
    const std::uint8_t attribute = platform::TextAttribute();

    CheckEntry partial[MaxPartial];
    CheckEntry near[MaxNear];
    CheckCalls list{partial, MaxPartial, 0, near, MaxNear, 0};
    GatherCheckCalls(call.View(), list);

    platform::SetTextBackground(Background);
    platform::SetTextColor(PlainColor);
    platform::SetWindow(1, 21, 61, 25);
    platform::ClearWindow();
    Draw(list);

    platform::SetWindowRect(window);
    platform::SetTextAttribute(attribute);
    platform::GoTo(cursorX, cursorY);
}
