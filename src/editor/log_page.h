#pragma once
// The log window: eleven rows of log lines, the line being edited on row cursorRow. Every
// row r that has been drawn shows line current - cursorRow + r.

#include <cstdint>
#include <string_view>

// Window columns of a line's fields.
namespace log_column {
constexpr int Serial = 4, Time = 9, Call = 14, Band = 29, ReportSent = 33, ReportReceived = 37,
              Exchange = 41, Mode = 52, Points = 53;
} // namespace log_column

constexpr int LogWindowRows = 11;

// The log window as the output window, white on green: the resting state of the screen.
void SelectLogWindow();
// Blanks width + 1 columns from (column, row) and writes the text there.
void WriteField(int column, int row, int width, std::string_view text);
// Writes the text at a column of the row of the line being edited.
void WriteOnCursorRow(int column, std::string_view text);
// Draws line i on row r; a line that does not exist leaves the row blank.
void DrawLogLine(int line, int row);
// Redraws all eleven rows with the current line on row 1 (atTop) or on row 11.
void RedrawPage(bool atTop);
// After the log is loaded: the end of the log with the new line current.
void ShowLastPage();
// After a finished correction: the new line current, as it was, on the row below the last
// contact (row 11 of a full window), the lines above it drawn.
void ShowNewLine();
// Draws the eleven rows again around the current line, where they stand.
void RedrawRowsInPlace();
// The current line takes the band, the mode and their default reports in force.
void FillNewLine();
// The fixed columns of the current line (serial, time, band, mode, reports) on the cursor's row.
void DrawFixedColumns();
