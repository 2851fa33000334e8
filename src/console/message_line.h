#pragma once
// The lines of the main screen's lower area that answer the operator, and the way back to the
// log window that follows each of them:
// - the message line, row 25 from column 3, white on brown: what a command, a key or the
//   keyer has to say;
// - the message bar, row 21 from column 14, white on magenta: the answers of the reports (the
//   Cabrillo log written, the export ready);
// - the log window, columns 2..60 and rows 9..19, green background, white text.

#include <string_view>

#include "shared/len_str.h"

// The message line from column 3 to lastColumn, cleared, then the text (cut to fit). The
// cursor goes back to where it stood in the log window. A shorter line after a longer one
// clears the rest of the longer one too.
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

// The text cut to 35 characters, upper-cased and shown behind one blank; the output then
// returns to the log window.
void ShowMessageBar(std::string_view text);
// The log window current again, background 2, text colour 15, the cursor at (x, y) of it.
void ReturnToLogWindow(int cursorX = 1, int cursorY = 1);
// The cursor inside the log window when the log window is the current one, else its corner.
void LogWindowCursor(int& x, int& y);
