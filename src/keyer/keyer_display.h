#pragma once
// The keyer's writes on the main screen: a value in the status panel (screen columns 2..60,
// rows 1..7, white on red), followed by the way back to the log window
// (console/message_line, which also holds the message line).

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

// Column and row inside the status panel (its column 1 is screen column 2). The cursor goes
// back to where it stood in the log window.
void WritePanelField(int column, int row, std::string_view text);

// A whole number in decimal, without blanks.
LenStr<20> DecimalText(std::int64_t value);
