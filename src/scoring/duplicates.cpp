#include "scoring/duplicates.h"

#include <algorithm>

#include "platform/sound/speaker.h"
#include "platform/terminal/text_output.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "core/qso_record.h"

namespace {

// The duplicate rule for a whole log in one pass, linear in its length: every record's call
// in compared form, and two hash tables of the records seen so far, one keyed by call and
// mode (what a 2 m record asks) and one by call, mode and band text (what an 80 m or 40 m
// record asks). A record is a duplicate when an earlier one is found under its key.
constexpr std::size_t IndexSlots = 4096; // a power of two, over twice MaxLogRecords
static_assert(IndexSlots >= 2 * (MaxLogRecords + 1));

struct DuplicateIndex {
    LenStr<14> normalized[MaxLogRecords + 1];
    bool duplicate[MaxLogRecords + 1] = {};
    // Record indices, 0 for an empty slot.
    std::uint16_t byCallMode[IndexSlots] = {};
    std::uint16_t byCallModeBand[IndexSlots] = {};
    std::uint16_t indexed = 0; // records 1..indexed are in the tables
};

DuplicateIndex scan;

// Row of the duplicate window for a mode letter: SSB 2, CW 3, FM 4; 0 for no mode.
int ModeRow(std::string_view modeLetter) {
    for (int code = 1; code <= ModeCount; ++code) {
        if (modeLetter == ModeLetters[code]) {
            return code + 1;
        }
    }
    return 0;
}

// Whether an earlier record with the same compared call is the same contact as one on
// bandCode with the given band text and mode letter.
bool SameBandAndMode(const QsoRecord& earlier, std::uint8_t bandCode, std::string_view bandText,
                     std::string_view modeLetter) {
    if (bandCode == 1 || bandCode == 2) {
        return earlier.mode == modeLetter && earlier.band == bandText;
    }
    if (bandCode == 3) {
        return earlier.mode == modeLetter;
    }
    return false;
}

void WriteEarlierContact(const QsoRecord& record) {
    const std::string_view serial = record.serial.View();
    for (std::size_t i = serial.size(); i < 4; ++i) {
        platform::WriteChar(' ');
    }
    platform::WriteText(serial);
    platform::WriteChar(' ');
    platform::WriteText(record.time.View());
    platform::WriteChar(' ');
    platform::WriteText(record.call.View());
    platform::WriteChar(' ');
    if (programState.currentBand != 3) {
        platform::WriteText(record.band.View());
        platform::WriteChar(' ');
    }
    WriteReportsAndMode(record);
    platform::WriteNumber(record.Points(), 2);
}

std::uint32_t HashOf(std::string_view text, std::uint32_t hash = 2166136261U) {
    for (char c : text) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619U; // FNV-1a
    }
    return hash;
}

// The hashes of a record's keys, a separator between the texts; records that share a hash
// are told apart by comparing them, so a collision costs only a comparison.
std::uint32_t CallModeHash(const LenStr<14>& call, const QsoRecord& record) {
    std::uint32_t hash = HashOf(call.View());
    hash = HashOf(std::string_view("\x01", 1), hash);
    return HashOf(record.mode.View(), hash);
}

std::uint32_t CallModeBandHash(const LenStr<14>& call, const QsoRecord& record) {
    std::uint32_t hash = CallModeHash(call, record);
    hash = HashOf(std::string_view("\x02", 1), hash);
    return HashOf(record.band.View(), hash);
}

bool SameCallMode(std::uint16_t a, std::uint16_t b) {
    return scan.normalized[a] == scan.normalized[b] &&
           logTable.records[a]->mode == logTable.records[b]->mode;
}

bool SameCallModeBand(std::uint16_t a, std::uint16_t b) {
    return SameCallMode(a, b) && logTable.records[a]->band == logTable.records[b]->band;
}

// Looks record index up in a table of earlier records; when none matches, it is put in
// the free slot found. True when an earlier record matched.
bool FindOrInsert(std::uint16_t (&table)[IndexSlots], std::uint32_t hash, std::uint16_t index,
                  bool (*same)(std::uint16_t, std::uint16_t)) {
    for (std::size_t slot = hash & (IndexSlots - 1);; slot = (slot + 1) & (IndexSlots - 1)) {
        const std::uint16_t entry = table[slot];
        if (entry == 0) {
            table[slot] = index;
            return false;
        }
        if (same(entry, index)) {
            return true;
        }
    }
}

void ClearIndex() {
    std::fill(std::begin(scan.byCallMode), std::end(scan.byCallMode), std::uint16_t{0});
    std::fill(std::begin(scan.byCallModeBand), std::end(scan.byCallModeBand), std::uint16_t{0});
    scan.indexed = 0;
}

// Adds the next record to the index and notes whether an earlier one makes it a duplicate:
// on 80 m and 40 m the same call, mode and band text; on 2 m the same call and mode, on
// any band; a record of no band of the contest is none (but counts as earlier for 2 m).
void IndexNextRecord() {
    const auto index = static_cast<std::uint16_t>(scan.indexed + 1);
    const QsoRecord* record = logTable.records[index];
    scan.indexed = index;
    scan.duplicate[index] = false;
    if (record == nullptr) {
        scan.normalized[index].Clear();
        return;
    }
    scan.normalized[index] = NormalizeCall(record->call.View());
    const LenStr<14>& call = scan.normalized[index];
    const bool sameCallMode =
        FindOrInsert(scan.byCallMode, CallModeHash(call, *record), index, SameCallMode);
    const bool sameBandToo =
        FindOrInsert(scan.byCallModeBand, CallModeBandHash(call, *record), index, SameCallModeBand);
    const std::uint8_t band = BandCodeOf(record->band.View());
    scan.duplicate[index] = band == 3 ? sameCallMode : (band == 1 || band == 2) && sameBandToo;
}

// Brings the index to records 1..last: onward from where it is when it holds a beginning
// of them, afresh otherwise.
void IndexUpTo(std::uint16_t last) {
    if (scan.indexed > last) {
        ClearIndex();
    }
    while (scan.indexed < last) {
        IndexNextRecord();
    }
}

bool HasDigit(std::string_view call) {
    return std::any_of(call.begin(), call.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

LenStr<14> NormalizeCall(std::string_view call) {
    LenStr<14> text = call;
    // From the end backwards, so a deletion never moves a '/' still to be looked at.
    for (std::size_t i = text.Length(); i >= 1; --i) {
        if (text.At(i) != '/') {
            continue;
        }
        if (i >= 2 && i <= 4) {
            text.Delete(i); // a prefix: DL/SP1ABC compares as DLSP1ABC
        } else if (i >= 5) {
            text.Delete(i, text.Length() - i + 1); // a suffix: SP1ABC/P compares as SP1ABC
        }
    }
    return text;
}

bool CheckDuplicate(std::string_view call, std::string_view bandText, std::string_view modeLetter) {
    platform::SetTextBackground(1);
    platform::SetWindow(1, 21, 61, 25);
    platform::ClearWindow();
    platform::SetTextColor(15);
    platform::EndLine();
    platform::WriteLineText("SSB");
    platform::WriteLineText("CW ");
    platform::WriteLineText("FM ");

    bool result = false;
    const LenStr<14> wanted = NormalizeCall(call);
    const std::uint8_t band = programState.currentBand;
    // Only the lines before the current one; with no band of the contest in force none.
    const unsigned last =
        band >= 1 && band <= 3 ? std::min<unsigned>(logTable.current, MaxLogRecords + 1) : 1;
    for (unsigned i = 1; i < last; ++i) {
        const QsoRecord* record = logTable.records[i];
        if (record == nullptr || !(NormalizeCall(record->call.View()) == wanted)) {
            continue;
        }
        if (SameBandAndMode(*record, band, bandText, modeLetter)) {
            platform::SetTextColor(12);
            result = true;
        } else {
            platform::SetTextColor(15);
        }
        const int row = ModeRow(record->mode.View());
        if (row == 0) {
            continue; // a record of no mode has no row to show it on
        }
        // Each mode row shows the last earlier contact in that mode; the rest of the row is
        // blanked so a shorter line leaves nothing of a longer one behind.
        platform::GoTo(6, row);
        platform::ClearToEndOfLine();
        WriteEarlierContact(*record);
    }

    platform::SetTextColor(15);
    platform::SetTextBackground(2);
    platform::SetWindow(2, 9, 60, 19);
    if (result) {
        platform::GoTo(14, logTable.cursorRow);
        platform::SetTextColor(12);
        platform::WriteText(call);
        platform::SetTextColor(15);
    }
    return result;
}

void WriteReportsAndMode(const QsoRecord& record) {
    platform::WriteText(record.rstSent.View());
    platform::WriteChar(' ');
    platform::WriteText(record.rstReceived.View());
    platform::WriteChar(' ');
    platform::WriteText(record.exchange.View());
    platform::WriteChar(' ');
    LenStr<3> modeText;
    ModeTextOf(record.mode.View(), modeText);
    platform::WriteText(modeText.View());
    platform::WriteChar(' ');
}

void WarnNoDigit(std::string_view call) {
    if (HasDigit(call)) {
        return;
    }
    platform::SetWindow(17, 24, 50, 24);
    platform::SetTextBackground(5);
    platform::SetTextColor(15);
    platform::ClearWindow();
    platform::WriteText(" znak powinien zawierac cyfre..");
    platform::Beep(); // 300 Hz for 500 ms
    platform::SetTextBackground(2);
    platform::SetWindow(2, 9, 60, 19);
}

bool IsEarlierDuplicate(std::uint16_t index) {
    if (index < 1 || index > MaxLogRecords || logTable.records[index] == nullptr) {
        return false;
    }
    const QsoRecord& record = *logTable.records[index];
    const std::uint8_t band = BandCodeOf(record.band.View());
    const LenStr<14> wanted = NormalizeCall(record.call.View());
    for (unsigned j = 1; j < index; ++j) {
        const QsoRecord* earlier = logTable.records[j];
        if (earlier != nullptr &&
            SameBandAndMode(*earlier, band, record.band.View(), record.mode.View()) &&
            NormalizeCall(earlier->call.View()) == wanted) {
            return true;
        }
    }
    return false;
}

void PrepareDuplicateScan(std::uint16_t last) {
    ClearIndex();
    IndexUpTo(std::min(last, MaxLogRecords));
}

bool IsPreparedDuplicate(std::uint16_t index) {
    if (index < 1 || index > scan.indexed || logTable.records[index] == nullptr) {
        return false;
    }
    return scan.duplicate[index];
}

bool IsLoadedDuplicate(std::uint16_t index) {
    if (index < 1 || index > MaxLogRecords || logTable.records[index] == nullptr) {
        return false;
    }
    // Loading asks for 1, 2, 3 ... in turn: each record is indexed once. Asked again or out
    // of turn, the index starts afresh.
    if (scan.indexed >= index) {
        ClearIndex();
    }
    IndexUpTo(index);
    return scan.duplicate[index];
}
