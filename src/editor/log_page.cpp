/*
 * Draws log lines into the log window and puts the new line on its row after a load or a
 * correction. The page functions hand each row to DrawLogLine and differ in how they get the first
 * line from the current line, cursorRow or the last line. Apart from SelectLogWindow they write to
 * whatever window is selected, so the log window must be selected before them. FillNewLine changes
 * the record alone; DrawFixedColumns puts such changes on the screen.
 */
#include "editor/log_page.h"

#include "console/platform/text_output.h"
#include "core/log_store.h"
#include "console/platform/timer.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "voice/voice_keyer.h"

namespace {

void WriteBlanks(int count) {
    for (int i = 0; i < count; ++i) {
        platform::WriteChar(' ');
    }
}

} // namespace

void WriteOnCursorRow(int column, std::string_view text) {
    platform::GoTo(column, logTable.cursorRow);
    platform::WriteText(text);
}

void SelectLogWindow() {
    platform::SetWindow(2, 9, 60, 19);
    platform::SetTextBackground(2);
    platform::SetTextColor(15);
}

void WriteField(int column, int row, int width, std::string_view text) {
    platform::GoTo(column, row);
    // Blanks go first so that a shorter text leaves nothing of the old one. Serial, at column 4
    // with width 4, clears columns 4 to 8, right up to the time at 9.
    WriteBlanks(width + 1);
    platform::GoTo(column, row);
    platform::WriteText(text);
}

void DrawLogLine(int line, int row) {
    // A full log has one more line behind its capacity, which can be drawn only then. Zero and
    // negative numbers are valid input and mean a blank row.
    if (line < 1 || line > logTable.capacity + (LogFull() ? 1 : 0)) {
        platform::GoTo(1, row);
        platform::ClearToEndOfLine();
        return;
    }
    // The blanks of a field may run into the next one; this order leaves every field
    // visible, and column 51 is never written.
    const QsoRecord& record = logTable.Record(static_cast<unsigned>(line));
    WriteField(log_column::Serial, row, 4, record.serial);
    WriteField(log_column::Time, row, 4, record.time);
    WriteField(log_column::Call, row, 14, record.call);
    WriteField(log_column::Band, row, 3, record.band);
    WriteField(log_column::ReportSent, row, 3, record.rstSent);
    WriteField(log_column::ReportReceived, row, 3, record.rstReceived);
    WriteField(log_column::Exchange, row, 9, record.exchange);
    WriteField(log_column::Mode, row, 3, record.mode);
    // The blanks of the mode cover columns 52 to 55 and so run over the points at 53; the points
    // have to be written last.
    platform::GoTo(log_column::Points, row);
    platform::WriteNumber(record.Points(), 5);
}

void RedrawPage(bool atTop) {
    const int first = atTop ? logTable.current : logTable.current - (LogWindowRows - 1);
    for (int row = 1; row <= LogWindowRows; ++row) {
        DrawLogLine(first + row - 1, row);
    }
}

void ShowLastPage() {
    // The last line is the new line, also behind a full log.
    const int last = LastLine();
    const int first = last > LogWindowRows ? last - LogWindowRows : 1;
    logTable.cursorRow = 1;
    int row = 1;
    for (int line = first; line <= last; ++line) {
        DrawLogLine(line, row);
        if (row < LogWindowRows) {
            ++row;
            ++logTable.cursorRow;
        } else {
            // Ending the screen line on the last row scrolls the window up by one row.
            platform::EndLine();
        }
    }
    --logTable.cursorRow;
    SetCurrentLine(static_cast<std::uint16_t>(last));
}

void RedrawRowsInPlace() {
    const int last = LastLine();
    const int first = logTable.current - logTable.cursorRow + 1;
    for (int row = 1; row <= LogWindowRows; ++row) {
        const int line = first + row - 1;
        DrawLogLine(line <= last ? line : 0, row);
    }
}

void ShowNewLine() {
    const int last = LastLine();
    SetCurrentLine(static_cast<std::uint16_t>(last));
    logTable.cursorRow = static_cast<std::uint8_t>(last < LogWindowRows ? last : LogWindowRows);
    RedrawRowsInPlace();
}

void FillNewLine() {
    QsoRecord& line = logTable.Current();
    // Held to the end of the function, so that code running on the tick finds band, mode and
    // reports changed together, and the voice keyer told of them.
    platform::HoldTicks hold(platform::tickLock);
    line.band = BandNames[programState.currentBand];
    line.mode = ModeLetters[programState.currentMode];
    line.rstSent = DefaultReports[programState.currentMode];
    line.rstReceived = DefaultReports[programState.currentMode];
    voice::NoteLineModeHeld(programState.currentBand, programState.currentMode);
}

// Call and exchange are left out, so what stands in those two fields on the screen stays as it is.
void DrawFixedColumns() {
    const QsoRecord& line = logTable.Current();
    WriteOnCursorRow(log_column::Serial, line.serial);
    platform::WriteChar(' ');
    WriteOnCursorRow(log_column::Time, line.time);
    platform::WriteChar(' ');
    WriteOnCursorRow(log_column::Band, line.band);
    platform::WriteChar(' ');
    WriteOnCursorRow(log_column::Mode, line.mode);
    WriteOnCursorRow(log_column::ReportSent, line.rstSent);
    WriteOnCursorRow(log_column::ReportReceived, line.rstReceived);
}
