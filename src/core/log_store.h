#pragma once
// The log store: the records of the LogTable, allocated once at start-up, and the contest's
// log file, a plain sequence of 58-byte record images with no header. A finished line is
// written to its place in the file at once; at shutdown the whole file is written anew.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

// Records allocated per 100 bytes of the largest free heap block, and at most this many.
constexpr std::size_t HeapBytesPerRecord = 100;

// Sizes the table from the largest free heap block and allocates every record: all bytes
// zero, serial text set. current, newIndex and cursorRow start at 1.
void AllocateLog();
// Empties date, time, call, exchange, points and frequency of the current line, the
// type-ahead text, and blanks the line's exchange and points columns on screen.
void ClearLine();
// Writes record index to its place in the log file (created when missing) and syncs it;
// nothing for the line behind a full log.
void StoreLine(std::uint16_t index);
// Where the repairs of a damaged log go: the program keeps the file as it was in NAME.BAK
// and writes the repaired log (Contest); the summary only reads (InMemory).
enum class LogLoad { Contest, InMemory };
// Reads the log file into the table, checks every record and scores it again. A file holding
// more records than the table, or mostly records that are none, stops the start-up with a
// message and leaves the file as it is. Records whose fields are all empty are left out.
// When records were repaired or left out or bytes follow the last record, a Contest load
// copies the file as it was to NAME.BAK; when records were left out it then writes the log
// (and NAME.FRQ) anew, so that every contact has its place in the file. The contacts'
// frequencies are read from NAME.FRQ.
void LoadLog(LogLoad load = LogLoad::Contest);
// What the last LoadLog repaired, for the message line; empty when nothing.
std::string_view LogRepairNotice();
// Writes records 1..newIndex-1 as a new log file (temporary file, synced, renamed), and
// their frequencies as a new NAME.FRQ. An older line typed over and not finished is written
// as stored.
void WriteWholeLog();
void ReleaseLog();

// The contest's log file: contestName + ".LOG".
LenStr<12> LogFileName();
// The last line that exists: the new line (behind a full log, a line that is never stored).
std::uint16_t LastLine();
// True when every allocated record holds a contact: the new line cannot be stored.
bool LogFull();
