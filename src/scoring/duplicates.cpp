#include "scoring/duplicates.h"

#include <algorithm>

#include "console/platform/speaker.h"
#include "console/platform/text_output.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/cw_buffers.h"
#include "scoring/points.h"

namespace {

// The calls of the log in compared form, filled for one re-scoring pass, each with a hash so
// that most pairs of records are told apart by one comparison.
struct DuplicateScan {
    LenStr<14> normalized[MaxLogRecords + 1];
    std::uint32_t hash[MaxLogRecords + 1] = {};
    std::uint16_t last = 0;
};

DuplicateScan scan;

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

std::uint32_t HashOf(std::string_view text) {
    std::uint32_t hash = 2166136261U; // FNV-1a
    for (char c : text) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619U;
    }
    return hash;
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
            // The keyer's notice once for the line, however many earlier contacts it repeats.
            if (!result) {
                SendDupeNotice();
            }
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
    scan.last = std::min(last, MaxLogRecords);
    for (unsigned j = 1; j <= scan.last; ++j) {
        const QsoRecord* record = logTable.records[j];
        scan.normalized[j] = record != nullptr ? NormalizeCall(record->call.View()) : LenStr<14>{};
        scan.hash[j] = HashOf(scan.normalized[j].View());
    }
}

bool IsPreparedDuplicate(std::uint16_t index) {
    if (index < 1 || index > scan.last || logTable.records[index] == nullptr) {
        return false;
    }
    const QsoRecord& record = *logTable.records[index];
    const std::uint8_t band = BandCodeOf(record.band.View());
    for (unsigned j = 1; j < index; ++j) {
        const QsoRecord* earlier = logTable.records[j];
        if (scan.hash[j] == scan.hash[index] && earlier != nullptr &&
            scan.normalized[j] == scan.normalized[index] &&
            SameBandAndMode(*earlier, band, record.band.View(), record.mode.View())) {
            return true;
        }
    }
    return false;
}
