#pragma once
// The message bar of the lower area: row 21 from column 14, white on magenta, for the
// answers of the reports (the Cabrillo log written, the export ready).

#include <string_view>

// The text cut to 35 characters, upper-cased and shown behind one blank; the output then
// returns to the log window.
void ShowMessageBar(std::string_view text);
