#pragma once
// The log in memory: a 1-based table of records allocated once at start-up, with the line
// being edited and the new line.

#include <cstdint>

#include "core/qso_record.h"

constexpr std::uint16_t MaxLogRecords = 2000;

struct LogTable {
    // 1..capacity allocated; entry 0 unused. Entry capacity + 1 is the line the cursor goes
    // to once the log is full: it can be typed into but is never stored.
    QsoRecord* records[MaxLogRecords + 2] = {};
    std::uint16_t capacity = 0;
    std::uint16_t current = 1;  // the line under the cursor
    std::uint16_t newIndex = 1; // the new line; contacts are 1..newIndex-1
    std::uint8_t cursorRow = 1; // row 1..11 of the log window showing line current

    QsoRecord& Record(unsigned index) { return *records[index]; }
    QsoRecord& Current() { return *records[current]; }
};

extern LogTable logTable;

// Makes line the current one. The tick routines read the current record, so every change of
// `current` goes through here: it holds the ticks off (or runs inside a hold already taken).
void SetCurrentLine(std::uint16_t line);

// Releases every record and puts the indices back to their start values.
void ResetLogTable();
