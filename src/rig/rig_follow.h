#pragma once
// The new line follows the radio: its band and mode change as the band and mode keys would
// change them, and the frequency is shown on row 25 of the strip on the right.

#include <cstdint>

// The follow changes the band and mode in force and the statistics; it returns whether they
// changed for the new line, which its caller, the log line's editor, then fills and shows
// (FillNewLine, DrawFixedColumns): the follow knows no log page.

// Takes the radio's latest change, if any, and applies it to the new line as Alt-F4 and
// Alt-F1..F3 would. inCallField: the new line's call is being typed; true when its band or
// mode changed, to be shown at once with the cursor where it is.
bool FollowRig(bool inCallField);

// When the call field of the new line starts: the band and mode in force become the radio's,
// so a change made while another field or a saved line was edited is not lost. True when
// they changed.
bool FollowRigOnNewLine();

// When the call of the new line is taken: the band and mode in force become the radio's as it
// is at that moment (read afresh), and the radio's frequency is returned when it lies on the
// line's band; 0 when it is not known there. lineChanged: the band or mode changed.
std::int64_t FollowRigForCall(bool& lineChanged);

// Row 25 of columns 62-80: the frequency in kHz and the mode, in the strip's colours, a
// warning colour outside the contest's bands, "RIG ?" while the radio does not answer;
// nothing without a radio. The output returns where it was.
void DrawRigStrip();

void ResetRigFollow();
