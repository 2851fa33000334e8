#pragma once
// The keyer's writes on the main screen: a value in the status panel (screen columns 2..60,
// rows 1..7, white on red), a message on the message line (row 25 from column 3, white on
// brown), and the way back to the log window (columns 2..60, rows 9..19, green background,
// white text) that follows each of them.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

// Column and row inside the status panel (its column 1 is screen column 2). The cursor goes
// back to where it stood in the log window.
void WritePanelField(int column, int row, std::string_view text);
// The message line from column 3 to lastColumn, cleared, then the text (cut to fit).
// A shorter line after a longer one clears the rest of the longer one too.
void ShowMessageLine(std::string_view text, int lastColumn = 37);
// Whether the message line (from column 3) begins with the text, as far as ShowMessageLine
// with this last column shows it.
bool MessageLineShows(std::string_view text, int lastColumn = 37);
void ResetMessageLine();

// The messages of the start-up, kept as they are shown so that they can be shown together:
// between the two calls every message shown is kept too (the first MaxKeptMessages).
constexpr int MaxKeptMessages = 8;
struct KeptMessages {
    LenStr<58> texts[MaxKeptMessages];
    int count = 0;
};
void StartKeepingMessages();
KeptMessages StopKeepingMessages();
// The log window current again, background 2, text colour 15, the cursor at (x, y) of it.
void ReturnToLogWindow(int cursorX = 1, int cursorY = 1);

// A whole number in decimal, without blanks.
LenStr<20> DecimalText(std::int64_t value);
