/*
 * Tells whether a record read from the file holds anything, and brings a damaged one into a usable
 * form. RepairRecord cuts the lengths first, then replaces an unknown band or mode and empties a
 * bad date or time, noting in its result which kind of damage it met.
 */
#include "core/record_check.h"

#include <string_view>

namespace {

bool LengthsFit(const QsoRecord& record) {
    return record.serial.length <= 4 && record.date.length <= 6 && record.time.length <= 4 &&
           record.band.length <= 3 && record.call.length <= 14 && record.rstSent.length <= 3 &&
           record.rstReceived.length <= 3 && record.exchange.length <= 9 && record.mode.length <= 1;
}

// Digits of the full length, or nothing (a stamp that was unknown and cleared).
template <std::size_t N> bool StampOrEmpty(const LenStr<N>& text, std::size_t length) {
    if (text.Empty()) {
        return true;
    }
    if (text.Length() != length) {
        return false;
    }
    for (char c : text.View()) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

template <std::size_t N>
bool IsOneOf(const LenStr<N>& text, const std::string_view* table, std::uint8_t count) {
    for (std::uint8_t code = 1; code <= count; ++code) {
        if (text == table[code]) {
            return true;
        }
    }
    return false;
}

} // namespace

// Only length bytes and points are looked at, not leftover characters. This has to be asked before
// RepairRecord, which gives an empty record a band and a mode.
bool IsEmptyRecord(const QsoRecord& record) {
    return record.serial.length == 0 && record.date.length == 0 && record.time.length == 0 &&
           record.band.length == 0 && record.call.length == 0 && record.rstSent.length == 0 &&
           record.rstReceived.length == 0 && record.exchange.length == 0 &&
           record.mode.length == 0 && record.pointsLow == 0 && record.pointsHigh == 0;
}

RecordRepair RepairRecord(QsoRecord& record, std::uint8_t bandInForce, std::uint8_t modeInForce) {
    RecordRepair repair;
    // Comes before the field checks, because they read each text by its length byte.
    if (!LengthsFit(record)) {
        record.ClampLengths();
        repair.lengths = true;
    }
    if (!IsOneOf(record.band, BandNames, BandCount)) {
        // A code in force outside the table falls back to entry 1: 0 gives "80 ".
        record.band = BandNames[bandInForce >= 1 && bandInForce <= BandCount ? bandInForce : 1];
        repair.fields = true;
    }
    if (!IsOneOf(record.mode, ModeLetters, ModeCount)) {
        record.mode = ModeLetters[modeInForce >= 1 && modeInForce <= ModeCount ? modeInForce : 1];
        repair.fields = true;
    }
    if (!StampOrEmpty(record.date, 6)) {
        record.date.Clear();
        repair.fields = true;
    }
    if (!StampOrEmpty(record.time, 4)) {
        record.time.Clear();
        repair.fields = true;
    }
    return repair;
}
