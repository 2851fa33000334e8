/*
 * Writes the pieces straight into the open report file; the QSO middle ends without a line break,
 * so that the caller can put the exchange behind it.
 */
#include "reports/cabrillo_lines.h"

#include "core/contest_params.h"
#include "reports/cabrillo_fields.h"

void WriteLabelled(platform::TextFile& file, std::string_view label, std::string_view value) {
    file.Write(label);
    file.WriteLine(value);
}

void WriteQsoMiddle(platform::TextFile& file, const QsoRecord& record) {
    const LenStr<2> mode = ModeToCabrillo(record.mode.View());
    file.Write(" ");
    // Two blanks stand in for an empty mode text, so the columns behind it do not move.
    file.Write(mode.Empty() ? std::string_view("  ") : mode.View());
    file.Write(" ");
    file.Write(DateToCabrillo(record.date.View()).View());
    file.Write(" ");
    file.Write(record.time.View());
    file.Write(" ");
    file.Write(PadCall(contestParams.stationCall.View()).View());
    file.Write(" ");
    file.Write(record.rstSent.View());
    file.Write(" ");
}
