#pragma once
// Moving through the log: the one-line steps and the pages of the field editors, the runs
// to either end, and the commands that jump to the first page, the last page, a line by
// number and a line by its call. Each keeps the page invariant of the log window.

#include <cstdint>

#include "shared/len_str.h"

// One line up or down; the page is redrawn when the cursor leaves it. False at line 1, or
// at the last line (the new line, or line capacity of a full log).
bool LineUp();
bool LineDown();
// Up to eleven one-line steps; true when the line changed.
bool PageUp();
bool PageDown();
// Ctrl-Home and Ctrl-End: steps until the end is reached or a key is waiting, with the
// cursor hidden; the waiting keys are discarded. True when there was somewhere to go.
bool RunToLogStart();
bool RunToLogEnd();

// Alt-B and Alt-E: the first and the last page, for a log of more than ten lines.
void ShowLogStart();
void ShowLogEnd();
// Alt-1: asks for a line number and puts that line on the top row.
void JumpToLine();
// Alt-S: asks for a text and steps up to the nearest line above whose call matches it.
void SearchLog();
// The call of the line, blanks removed, equals the text, or the text occurs in the call.
bool CallMatches(std::uint16_t line, const LenStr<12>& text);
