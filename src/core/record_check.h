#pragma once
// The check of a record read from the log file. A record of a damaged file (a disk error, a
// file of something else, an editor's work) is put into a form the program can show, score
// and write: length bytes within their fields, a band text and a mode letter of the tables,
// a date and a time of digits.

#include <cstdint>

#include "core/qso_record.h"

// What a check put right: length bytes beyond their fields (the texts are cut), and fields
// that hold no value of a contact at all (band, mode, date, time).
struct RecordRepair {
    bool lengths = false;
    bool fields = false;
    bool Any() const { return lengths || fields; }
};

// Repairs what is wrong with the record. A band or mode that is none of the tables' takes the
// one in force (that of the record before); a date or time that is not all digits is emptied
// (the contact keeps no stamp rather than a false one; the operator can set it). An empty
// date or time is no damage.
RecordRepair RepairRecord(QsoRecord& record, std::uint8_t bandInForce, std::uint8_t modeInForce);

// True for a record whose length bytes and points are all zero (a pre-allocated file, a file
// system that lost its blocks): every field is empty, so it holds no contact at all.
bool IsEmptyRecord(const QsoRecord& record);
