#pragma once
// The journal of corrections beside the log, contestName + ".KOR": every time a stored
// contact is replaced (a finished correction; a band, mode, date or time change of an older
// line), the record as it was is appended first, one readable text line each, synced like
// the log, so that an overwritten contact can always be found again. The file is only ever
// appended to; the program never reads it.

#include <cstdint>

#include "core/qso_record.h"
#include "shared/len_str.h"

LenStr<12> JournalFileName();

// The journal line of a record replaced now: the program's date and time (UTC) of the
// replacement, then the record's fields, each in a column of its width: serial, date, time,
// band, call, reports sent and received, exchange, mode, points:
// "2027-01-05 00:12:33   28 050127 1234 40  SP2BBB         599 599 KR        C     3".
LenStr<96> JournalLine(const QsoRecord& record);

// Appends the line of the replaced record; a journal that does not take it is said on the
// message line, and the correction goes on.
void JournalReplacedRecord(const QsoRecord& record);
