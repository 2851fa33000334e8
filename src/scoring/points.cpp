#include "scoring/points.h"

#include <algorithm>

#include "core/log_table.h"
#include "core/program_state.h"
#include "scoring/duplicates.h"
#include "scoring/locator.h"
#include "scoring/multipliers.h"

namespace {

constexpr std::string_view PolishPrefixes[] = {"SP", "SQ", "SN", "SO", "3Z", "SR", "HF"};

// Zeros in front of a text of at most width - 1 characters until it has width characters.
template <std::size_t N> void PadWithZeros(LenStr<N>& text, std::size_t width) {
    while (text.Length() < width) {
        text.Insert(1, '0');
    }
}

// A serial number received: nothing but digits. Only such an exchange is zero-padded on
// 80 m and 40 m, so that padding never turns a county code into a text that is none.
bool IsDigitsOnly(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <std::size_t N> void PadSerialWithZeros(LenStr<N>& text, std::size_t width) {
    if (IsDigitsOnly(text.View())) {
        PadWithZeros(text, width);
    }
}

std::string_view FirstChars(std::string_view text, std::size_t count) {
    return text.substr(0, count);
}

// Characters first..last (1-based) of a text, as far as it reaches.
std::string_view CharsOf(std::string_view text, std::size_t first, std::size_t last) {
    if (first > text.size()) {
        return {};
    }
    return text.substr(first - 1, last - first + 1);
}

// The one rule for an 80 m or 40 m contact, whichever path scores it (entry, loading,
// re-scoring): the county rules and the special stations for every call, Polish or not (a
// serial number matches no county and scores 1), and a serial of a foreign station
// zero-padded to three digits. A duplicate counts nothing: its exchange is completed as any
// other, but it scores 0 and registers no county.
void ScoreHfRecord(QsoRecord& record, std::uint8_t band, bool duplicate) {
    std::int16_t points = 1;
    if (!duplicate) {
        ScoreCounty(FirstChars(record.exchange.View(), 5), band, points);
    }
    if (!IsPolishCall(record.call.View())) {
        PadSerialWithZeros(record.exchange, 3);
    }
    ApplySpecialRules(record.call.View(), points, record);
    record.SetPoints(duplicate ? 0 : points);
}

// The distance of a 2 m contact whose locator is valid, and its big square; a duplicate
// scores 0 and registers no square.
void ScoreVhfLocator(QsoRecord& record, std::string_view locator, bool duplicate) {
    if (duplicate) {
        record.SetPoints(0);
        return;
    }
    LocatorToLonLat(locator, targetLon, targetLat);
    record.SetPoints(DistanceAzimuth(ownLat, targetLat, ownLon, targetLon));
    MarkBigSquare(CharsOf(record.exchange.View(), 4, 7));
}

// A stored record scored by its own band. On 2 m a record whose characters 4 to 9 are no
// locator keeps its stored points, unless it is a duplicate.
void ScoreStoredRecord(QsoRecord& record, bool duplicate) {
    const std::uint8_t band = BandCodeOf(record.band.View());
    if (band == 1 || band == 2) {
        ScoreHfRecord(record, band, duplicate);
    } else if (band == 3) {
        const std::string_view locator = CharsOf(record.exchange.View(), 4, 9);
        if (IsValidLocator(locator)) {
            ScoreVhfLocator(record, locator, duplicate);
        } else if (duplicate) {
            record.SetPoints(0);
        }
    }
}

// The index of a record in the log table, or 0 when it is none of its records.
unsigned IndexOfRecord(const QsoRecord& record) {
    const unsigned current = logTable.current;
    if (current >= 1 && current <= MaxLogRecords && logTable.records[current] == &record) {
        return current;
    }
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        if (logTable.records[i] == &record) {
            return i;
        }
    }
    return 0;
}

} // namespace

bool IsPolishCall(std::string_view call) {
    if (call.size() < 2) {
        return false;
    }
    for (std::string_view prefix : PolishPrefixes) {
        if (call.substr(0, 2) == prefix) {
            return true;
        }
    }
    return false;
}

std::string_view CountyKey(std::string_view text) {
    // A county code followed by '/' and more (GD/M) counts by its first two characters.
    return text.find('/') != std::string_view::npos ? FirstChars(text, 2) : text;
}

bool IsListedCounty(std::string_view key) {
    for (int i = 1; i <= 80; ++i) {
        const LenStr<2>& code = countyTable.counties[i].code;
        if (code.Empty()) {
            return false; // counties after a blank line of the file never count
        }
        // A code of any other length than two (a short line of the file) never matches.
        if (code.Length() == 2 && code == key) {
            return true;
        }
    }
    return false;
}

bool LocatorSquareOf(const LenStr<9>& exchange, LenStr<4>& square) {
    LenStr<9> padded = exchange;
    PadWithZeros(padded, 9);
    if (!IsValidLocator(CharsOf(padded.View(), 4, 9))) {
        return false;
    }
    square = CharsOf(padded.View(), 4, 7);
    return true;
}

void ScoreCounty(std::string_view text, std::uint8_t band, std::int16_t& points) {
    const std::string_view key = CountyKey(text);
    points = text.size() >= 3 && text[2] == '/' ? 2 : 1;
    if (IsListedCounty(key)) {
        MarkWorkedCounty(key, band);
    }
}

void ApplySpecialRules(std::string_view call, std::int16_t& points, QsoRecord& record) {
    LenStr<14> key;
    for (char c : call) {
        if (c != ' ') {
            key.Append(c);
        }
    }
    // Every listed entry of the call applies in turn: the last one wins.
    for (unsigned k = 1; k <= countyTable.specialCount && k <= 50; ++k) {
        if (key == countyTable.specials[k].call) {
            points = countyTable.specials[k].points;
        }
    }
    if (key.View().find("/MM") != std::string_view::npos) {
        PadSerialWithZeros(record.exchange, 3);
        if (IsPolishCall(key.View())) {
            points = 2;
        }
    }
}

// The line being typed is a duplicate when the check of its call said so (dupeFlag).
bool ScoreContact(QsoRecord& record) {
    const std::uint8_t band = programState.currentBand;
    const bool duplicate = programState.dupeFlag;
    if (band == 1 || band == 2) {
        ScoreHfRecord(record, band, duplicate);
        return true;
    }
    if (band != 3) {
        return true; // no band of the contest: nothing to score
    }
    // A refused exchange stays as it was typed, so that the operator corrects what he typed
    // and not nine characters of padding.
    LenStr<9> padded = record.exchange;
    PadWithZeros(padded, 9);
    const std::string_view locator = CharsOf(padded.View(), 4, 9);
    if (!IsValidLocator(locator)) {
        return false;
    }
    record.exchange = padded;
    ScoreVhfLocator(record, locator, duplicate);
    return true;
}

// A duplicate stays a duplicate: loading a log applies the rule of the duplicate check, so a
// contact logged as a duplicate comes back with 0 points and no multiplier.
void ScoreLoadedRecord(QsoRecord& record) {
    const unsigned index = IndexOfRecord(record);
    ScoreStoredRecord(record, index != 0 && IsLoadedDuplicate(static_cast<std::uint16_t>(index)));
}

void RescoreLog() {
    ClearWorkedTable();
    const unsigned last =
        logTable.newIndex > 0 ? std::min<unsigned>(logTable.newIndex - 1U, MaxLogRecords) : 0;
    PrepareDuplicateScan(static_cast<std::uint16_t>(last));
    for (unsigned j = 1; j <= last; ++j) {
        QsoRecord* record = logTable.records[j];
        if (record != nullptr) {
            ScoreStoredRecord(*record, IsPreparedDuplicate(static_cast<std::uint16_t>(j)));
        }
    }
}
