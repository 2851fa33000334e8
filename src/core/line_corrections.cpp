#include "core/line_corrections.h"

#include <cstring>

#include "console/platform/timer.h"
#include "core/contact_frequencies.h"
#include "core/correction_journal.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/qso_record.h"
#include "scoring/points.h"
#include "scoring/statistics.h"

namespace {

struct LineCorrections {
    QsoRecord stored{};      // the older line under the cursor, as the log file holds it
    std::uint16_t index = 0; // its line; 0 when the cursor is on no older line
};

LineCorrections corrections;

bool IsOlderLine(std::uint16_t line) {
    return line >= 1 && line < logTable.newIndex && line <= logTable.capacity &&
           logTable.records[line] != nullptr;
}

bool SameRecord(const QsoRecord& a, const QsoRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Puts the stored contact back into line, with the ticks held off: they read its call.
bool GiveBack(std::uint16_t line) {
    if (line == 0 || line != corrections.index || !IsOlderLine(line) ||
        SameRecord(logTable.Record(line), corrections.stored)) {
        return false;
    }
    if (platform::TickLock::HeldHere()) {
        logTable.Record(line) = corrections.stored;
    } else {
        platform::HoldTicks hold(platform::tickLock);
        logTable.Record(line) = corrections.stored;
    }
    return true;
}

void KeepStored(std::uint16_t line) {
    corrections.index = IsOlderLine(line) ? line : 0;
    if (corrections.index != 0) {
        corrections.stored = logTable.Record(line);
    }
}

// The contact as stored goes to the journal where the line differs, then the line to disk.
// Returns whether the line changed.
bool ReplaceStored(std::uint16_t index) {
    const bool known = index == corrections.index;
    const bool changed = !known || !SameRecord(logTable.Record(index), corrections.stored);
    if (known && changed) {
        JournalReplacedRecord(corrections.stored);
    }
    StoreLine(index);
    KeepStored(index);
    return changed;
}

} // namespace

void NoteCurrentLineChange(std::uint16_t from, std::uint16_t to) {
    if (from == to) {
        return;
    }
    GiveBack(from);
    KeepStored(to);
}

bool GiveBackUnfinishedLine() { return GiveBack(logTable.current); }

void StoreCorrection(std::uint16_t index) {
    if (ReplaceStored(index)) {
        // The frequency line names the call and time: written again for the line as it is.
        AppendContactFrequency(index);
    }
}

void StoreOlderLineChange() {
    const std::uint16_t index = logTable.current;
    if (index != corrections.index || !IsOlderLine(index)) {
        return;
    }
    const bool bandChanged = !(logTable.Record(index).band == corrections.stored.band);
    RescoreLog();
    if (!ReplaceStored(index)) {
        return;
    }
    if (bandChanged) {
        ForgetContactFrequency(index);
    } else {
        AppendContactFrequency(index);
    }
    RefreshStatistics(logTable.newIndex, 1);
}

void ResetLineCorrections() { corrections = LineCorrections{}; }
