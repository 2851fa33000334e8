#pragma once
// The new line follows the radio: its band and mode change as the band and mode keys would
// change them, and the frequency is shown on row 25 of the strip on the right.

#include <cstdint>

// Takes the radio's latest change, if any, and applies it to the new line as Alt-F4 and
// Alt-F1..F3 would. inCallField: the new line's call is being typed; its band, mode and
// reports are then shown at once and the cursor stays where it is.
void FollowRig(bool inCallField);

// When the call field of the new line starts: the band and mode in force become the radio's,
// so a change made while another field or a saved line was edited is not lost.
void FollowRigOnNewLine();

// When the call of the new line is taken: the band and mode in force become the radio's as it
// is at that moment (read afresh), and the radio's frequency is returned when it lies on the
// line's band; 0 when it is not known there.
std::int64_t FollowRigForCall();

// Row 25 of columns 62-80: the frequency in kHz and the mode, in the strip's colours, a
// warning colour outside the contest's bands, "RIG ?" while the radio does not answer;
// nothing without a radio. The output returns where it was.
void DrawRigStrip();

void ResetRigFollow();
