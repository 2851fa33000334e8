#pragma once
// Changes of stored contacts. The log file holds every contact as it was last finished or
// changed, and so does the table, but for the older line under the cursor while a text field
// of it (call, reports, exchange) is being typed over: that typing becomes the contact only
// when the line is finished with Enter. Left otherwise (the cursor moves away, a band, mode,
// date or time change, a command, the end of the program), the line gets back the contact as
// stored. Band, mode, date and time changes of an older line are stored, and the log scored
// again, when they are made, so that the screen, the disk and a reload agree at every moment.
// Each stored contact that is replaced goes first, as it was, to the journal of corrections.

#include <cstdint>

// The cursor moves from line `from` to line `to`: an older line left gets back its stored
// contact, and the older line entered is kept as stored. Called by SetCurrentLine.
void NoteCurrentLineChange(std::uint16_t from, std::uint16_t to);
// The older line under the cursor gets back its stored contact; true when that changed it.
// Nothing on the new line.
bool GiveBackUnfinishedLine();
// Line index, an older line just finished with Enter and scored: the contact as stored goes
// to the journal where it differs, then the line to the log file (and its frequency, which
// names its call and time, to the frequency file).
void StoreCorrection(std::uint16_t index);
// The older line under the cursor, its band, mode, date or time just changed: the log is
// scored again, the contact as stored goes to the journal and the line to the log file.
// A band changed so forgets the contact's frequency, read when its call was taken.
void StoreOlderLineChange();

void ResetLineCorrections();
