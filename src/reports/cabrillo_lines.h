#pragma once
// The pieces of text both Cabrillo versions write alike.

#include <string_view>

#include "console/platform/text_file.h"
#include "core/qso_record.h"

// A header line: the label (with its colon and blank) and the value.
void WriteLabelled(platform::TextFile& file, std::string_view label, std::string_view value);
// The middle of a QSO line, after the frequency: " mode date time own-call report-sent ",
// the mode in two columns (blanks for a mode the contest lacks), the own call in thirteen.
void WriteQsoMiddle(platform::TextFile& file, const QsoRecord& record);
