/*
 * Grades a station by searching the log, then the callsign database, then the table of worked
 * multipliers. The log's calls are kept normalised in one shared lookup, which has to be brought
 * up to date before either search reads it. A stored contact that matches settles the answer;
 * otherwise the county or locator known for the call decides between needed and new multiplier.
 */
#include "bandmap/spot_status.h"

#include "core/log_table.h"
#include "core/qso_record.h"
#include "scoring/call_database.h"
#include "scoring/duplicates.h"
#include "scoring/locator.h"
#include "scoring/multipliers.h"

namespace {

// The normalised calls of the stored contacts 1..covered, so a status costs one pass of
// short comparisons and no normalising.
struct StatusLookup {
    // Numbered from 1 like the log's records, so one index serves both.
    LenStr<14> calls[MaxLogRecords + 1];
    std::uint16_t covered = 0;
};

StatusLookup lookup;

void CoverLog() {
    // The record at newIndex is the line still being entered, so it is left out. The test for 0
    // keeps the subtraction from wrapping to 65535.
    const auto stored = static_cast<std::uint16_t>(logTable.newIndex > 0 ? logTable.newIndex - 1 : 0);
    // Fewer contacts than were covered means the log shrank, so everything is read again from the
    // first.
    if (lookup.covered > stored) {
        lookup.covered = 0;
    }
    // Normalises what was added since: with 10 covered and 12 stored, records 11 and 12. A missing
    // record gets an empty call so that the numbering holds.
    for (std::uint16_t i = static_cast<std::uint16_t>(lookup.covered + 1); i <= stored && i <= MaxLogRecords; ++i) {
        const QsoRecord* record = logTable.records[i];
        lookup.calls[i] = record != nullptr ? NormalizeCall(record->call.View()) : LenStr<14>{};
    }
    lookup.covered = stored;
}

bool IsCountyCode(std::string_view code) {
    if (code.size() != 2) {
        return false;
    }
    for (int i = 1; i <= 80; ++i) {
        const LenStr<2>& county = countyTable.counties[i].code;
        // The first empty code ends the table; what lies behind it is not searched.
        if (county.Empty()) {
            return false;
        }
        if (county.Length() == 2 && county.View() == code) {
            return true;
        }
    }
    return false;
}

// Counties count for each band separately, hence the row by band; the squares below have one list.
bool CountyWorked(std::string_view code, std::uint8_t band) {
    for (int i = 1; i <= 80; ++i) {
        if (workedTable.rows[band][i] == code) {
            return true;
        }
    }
    return false;
}

bool SquareWorked(std::string_view square) {
    for (int i = 1; i <= 160; ++i) {
        if (workedTable.Entry(i).View() == square) {
            return true;
        }
    }
    return false;
}

// The county (80 m, 40 m) or locator (2 m) of the call: the latest stored contact with it
// first, the callsign database then; empty when neither knows it.
LenStr<6> KnownExchange(const LenStr<14>& normalized, std::string_view call, bool vhf) {
    // Runs from the latest contact down. The index is unsigned, so it must stop at 1; with nothing
    // covered the loop is skipped.
    for (std::uint16_t i = lookup.covered; i >= 1; --i) {
        if (lookup.calls[i] != normalized || logTable.records[i] == nullptr) {
            continue;
        }
        const std::string_view exchange = logTable.records[i]->exchange.View();
        // On 2 m the locator follows three characters of the exchange: "001JO90AB" gives "JO90AB".
        // A shorter exchange gives an empty text.
        const std::string_view known = vhf ? (exchange.size() >= 9 ? exchange.substr(3, 6) : std::string_view{})
                                           : exchange.substr(0, 2);
        // A code that does not hold up ends nothing: the search goes on to an older contact, and
        // then to the database.
        if (vhf ? IsValidLocator(known) : IsCountyCode(known)) {
            return LenStr<6>(known);
        }
    }
    for (std::uint16_t i = 0; i < callDatabase.lineCount && callDatabase.lines != nullptr; ++i) {
        const std::string_view line = callDatabase.lines[i].View();
        // A line no longer than the call column has no exchange behind it.
        if (line.size() <= DatabaseCallWidth || line.substr(0, call.size()) != call) {
            continue;
        }
        const std::string_view padding = line.substr(call.size(), DatabaseCallWidth - call.size());
        // The rest of the call column must be blank, or SP1AB would match the line of SP1ABC.
        if (padding.find_first_not_of(' ') != std::string_view::npos) {
            continue;
        }
        const std::string_view known = line.substr(DatabaseCallWidth, vhf ? 6 : 2);
        if (vhf ? IsValidLocator(known) : IsCountyCode(known)) {
            return LenStr<6>(known);
        }
    }
    return {};
}

} // namespace

SpotStatus StatusOfStation(std::string_view call, std::uint8_t band, std::uint8_t mode) {
    CoverLog();
    const LenStr<14> normalized = NormalizeCall(call);
    // A band or mode outside 1 to 3 gets an empty text instead of reading past the tables of
    // names.
    const std::string_view bandText = band >= 1 && band <= 3 ? BandNames[band] : std::string_view{};
    const std::string_view modeLetter = mode >= 1 && mode <= 3 ? ModeLetters[mode] : std::string_view{};
    for (std::uint16_t i = 1; i <= lookup.covered; ++i) {
        if (lookup.calls[i] != normalized) {
            continue;
        }
        const QsoRecord* record = logTable.records[i];
        if (record != nullptr && record->mode.View() == modeLetter &&
            (band == 3 || record->band.View() == bandText)) {
            return SpotStatus::Worked;
        }
    }
    const bool vhf = band == 3;
    const LenStr<6> known = KnownExchange(normalized, call, vhf);
    // Without a known county or square nothing shows that the station would be a new multiplier,
    // so it is merely needed.
    if (known.Empty()) {
        return SpotStatus::Needed;
    }
    // On 2 m the first four characters count: JO90AB is looked up as JO90.
    const bool worked = vhf ? SquareWorked(known.View().substr(0, 4)) : CountyWorked(known.View(), band);
    return worked ? SpotStatus::Needed : SpotStatus::NewMultiplier;
}

// Clearing the count is enough: the next status covers the log from record 1 and writes over the
// old calls.
void ForgetStatusLookup() { lookup.covered = 0; }
