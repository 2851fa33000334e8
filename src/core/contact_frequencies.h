#pragma once
// The frequency of each contact, where rig control knew it when the call was taken: kept in
// memory beside the log table and in NAME.FRQ beside the log file, one text line per contact:
// its serial number, the frequency in Hz (0: no longer known), and the record's time, band
// and call, by which the loader knows the line belongs to that contact
// ("12 3512000 1234 80 SP2BBB"). A finished contact's line is appended in one write and
// synced right after its record is stored; the whole file is written again with the log at
// the end. The file only adds to the log: a missing file that cannot be written, or lines
// that do not match their contact, lose frequencies and never a contact.

#include <cstdint>

#include "shared/len_str.h"

// The contest's frequency file: contestName + ".FRQ".
LenStr<12> FrequencyFileName();

// The frequency of contact index in Hz, 0 when it is not known.
std::uint32_t ContactFrequencyHz(unsigned index);
// Sets (0: forgets) the frequency of line index in memory.
void SetContactFrequencyHz(unsigned index, std::int64_t frequencyHz);

// Appends contact index's line to the file (made when missing) and syncs it; nothing when its
// frequency is not known. A file that does not take it is said on the message line.
void AppendContactFrequency(unsigned index);
// Forgets the frequency of stored contact index, in memory and in the file (a line with 0
// Hz, where a frequency was known or the file exists): its band changed and the radio was
// not read for it.
void ForgetContactFrequency(unsigned index);
// Writes the frequencies of contacts 1..newIndex-1 as a new file; with none known and no file
// there, no file is made; a file that cannot be written (a directory in its place) is left.
void WriteFrequencyFile();
// Reads the file of the log just loaded; filePlaces[l] is the place in the log file of line
// 1..contacts, since the file names contacts by their places. A line counts when the
// contact at its place has the time, band and call it names; the last such line counts.
void LoadFrequencyFile(const std::uint16_t* filePlaces, unsigned contacts);

void ResetContactFrequencies();
