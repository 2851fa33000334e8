/*
 * Turns a contact about to be overwritten into one text line in fixed columns and appends it to a
 * file named after the contest. ReplaceStored passes its kept copy to JournalReplacedRecord before
 * StoreLine writes the new contents; in the other order a failure in between could lose the old
 * contact. Name, time stamp and line are built afresh on each call.
 */
#include "core/correction_journal.h"

#include <cstdio>
#include <string_view>

#include "console/platform/clock.h"
#include "console/platform/line_append.h"
#include "core/program_state.h"
#include "core/write_failure_notice.h"

namespace {

// The text and blanks behind it up to width, then the blank that separates the columns.
void AppendColumn(LenStr<96>& line, std::string_view text, std::size_t width) {
    line.Append(text);
    // Text longer than width is not cut: the loop adds nothing and the later columns shift right.
    for (std::size_t i = text.size(); i < width; ++i) {
        line.Append(" ");
    }
    line.Append(" ");
}

} // namespace

LenStr<12> JournalFileName() {
    LenStr<12> name = programState.contestName;
    name.Append(".KOR");
    return name;
}

LenStr<96> JournalLine(const QsoRecord& record) {
    const platform::CalendarDate date = platform::ProgramDate();
    const platform::TimeOfDay time = platform::ProgramTimeOfDay();
    char stamp[32];
    const int n = std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", date.year,
                                date.month, date.day, time.hour, time.minute, time.second);
    LenStr<96> line;
    // A negative snprintf result gives an empty stamp; cast to size_t it would be a huge length.
    AppendColumn(line, std::string_view(stamp, n > 0 ? static_cast<std::size_t>(n) : 0), 19);
    AppendColumn(line, record.serial.View(), 4);
    AppendColumn(line, record.date.View(), 6);
    AppendColumn(line, record.time.View(), 4);
    AppendColumn(line, record.band.View(), 3);
    AppendColumn(line, record.call.View(), 14);
    AppendColumn(line, record.rstSent.View(), 3);
    AppendColumn(line, record.rstReceived.View(), 3);
    AppendColumn(line, record.exchange.View(), 9);
    AppendColumn(line, record.mode.View(), 1);
    char points[8];
    const int m = std::snprintf(points, sizeof points, "%5d", static_cast<int>(record.Points()));
    // With every field within its width, the columns take 76 characters and the points 5, so 81 of
    // the 96.
    line.Append(std::string_view(points, m > 0 ? static_cast<std::size_t>(m) : 0));
    return line;
}

void JournalReplacedRecord(const QsoRecord& record) {
    const LenStr<12> name = JournalFileName();
    const int error = platform::AppendLine(name, JournalLine(record).View());
    if (error != 0) {
        ShowWriteFailure(name.View(), error);
    }
}
