#pragma once
// The main screen around the log: the status panel with the clock and help strips, the help
// pages, and the message line of the lower area.

#include <string_view>

#include "shared/len_str.h"

void DrawStatusPanel(const LenStr<4>& portName, const LenStr<12>& configName);
// The help pages; returns when the operator leaves them.
void ShowHelp();
// The message line: screen row 25 from column 3 to lastColumn in white on brown, cleared
// and written; the output then returns to the log window. The text stays until the row is
// drawn over.
void ShowMessageLine(std::string_view text, int lastColumn = 37);
