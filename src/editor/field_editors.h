#pragma once
// The three field editors of the log line. Each edits one text of the current record in
// place on the line's row of the log window and at the same time dispatches every hot key
// of the program; it returns an EditResult that tells the entry loop where to go next.

#include <cstdint>

#include "editor/edit_result.h"
#include "shared/len_str.h"

// column: window column of the field; row: cursorRow, which the navigation keys change;
// capacity: the room of the field.
void EditCall(int column, std::uint8_t& row, int capacity, LenStr<14>& text, EditResult& result);
void EditReport(int column, std::uint8_t& row, int capacity, LenStr<3>& text, EditResult& result);
void EditExchange(int column, std::uint8_t& row, int capacity, LenStr<9>& text, EditResult& result);
// The next report or exchange editor starts with the cursor behind its text instead of on its
// first character: after a refused exchange the operator types what is missing.
void StartNextFieldAtEnd();

// Alt-F1, Alt-F2, Alt-F3: the mode of the new line, or of a saved line with its reports.
void SetModeKey(std::uint8_t scanCode);
// Alt-F4: 80 m and 40 m swap, for the new line or a saved line.
void ToggleBand();

// The cursor shape of the typing mode: a full block for insert, a thin line for overwrite.
void ShowTypingCursor();

void ResetFieldEditors();
