#pragma once
// The frequency of each contact, where rig control knew it when the call was taken: kept in
// memory beside the log table and in NAME.FRQ beside the log file, one text line per contact,
// its serial number and the frequency in Hz ("12 3512000"). A finished contact's line is
// appended and synced right after its record is stored; the whole file is written again with
// the log at the end. The file only adds to the log: a missing file, or lines that are not
// such pairs, lose frequencies and never a contact.

#include <cstdint>

#include "shared/len_str.h"

// The contest's frequency file: contestName + ".FRQ".
LenStr<12> FrequencyFileName();

// The frequency of contact index in Hz, 0 when it is not known.
std::uint32_t ContactFrequencyHz(unsigned index);
// Sets (0: forgets) the frequency of line index in memory.
void SetContactFrequencyHz(unsigned index, std::int64_t frequencyHz);

// Appends contact index's line to the file (made when missing) and syncs it; nothing when its
// frequency is not known.
void AppendContactFrequency(unsigned index);
// Writes the frequencies of contacts 1..newIndex-1 as a new file; with none known and no file
// there, no file is made.
void WriteFrequencyFile();
// Reads the file of the log just loaded; the last line of a contact counts.
void LoadFrequencyFile();

void ResetContactFrequencies();
