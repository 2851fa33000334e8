#pragma once
// The message bar on row 21 of the lower area: a short confirmation in white on magenta.

#include <string_view>

// The text cut to 35 characters and upper-cased, after one blank, on row 21 from column 14
// to column 15 + its length; then the log window is the output window again.
void ShowMessageBar(std::string_view text);
