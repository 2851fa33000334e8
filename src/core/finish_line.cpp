#include "core/finish_line.h"

#include <algorithm>

#include "commands/main_screen.h"
#include "console/platform/text_output.h"
#include "console/platform/timer.h"
#include "core/clock_texts.h"
#include "core/contact_frequencies.h"
#include "core/line_corrections.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "editor/log_page.h"
#include "keyer/cw_buffers.h"
#include "scoring/call_database.h"
#include "scoring/points.h"
#include "scoring/statistics.h"
#include "voice/voice_keyer.h"

namespace {

// What the database learns of a line's exchange: the locator on 2 m, the county on HF.
std::string_view LearnedExchange(const QsoRecord& line) {
    const std::string_view exchange = line.exchange.View();
    if (line.BandDigit() == '2') {
        return exchange.substr(std::min<std::size_t>(3, exchange.size()), 6);
    }
    return exchange.substr(0, 5);
}

} // namespace

void ShowLogFullMessage() {
    ShowMessageLine("  LOG PELNY - brak miejsca na QSO");
}

void FinishLine() {
    const bool newLine = logTable.current == logTable.newIndex;
    QsoRecord& line = logTable.Current();
    if (programState.dupeFlag) {
        line.SetPoints(0);
    }
    line.serial = SerialText(logTable.current);
    if (newLine) {
        line.time = BiosTime();
        line.date = RtcDate();
        line.band = BandNames[programState.currentBand];
        WriteOnCursorRow(log_column::Time, line.time);
        WriteOnCursorRow(log_column::Exchange, line.exchange);
    } else {
        // An older line was edited: its time and date stay, the whole log is scored again.
        RescoreLog();
        SelectLogWindow();
    }
    WriteOnCursorRow(log_column::Mode, line.mode);
    platform::GoTo(log_column::Points, logTable.cursorRow);
    platform::WriteNumber(line.Points(), 5);
    if (newLine) {
        // On row 11 this scrolls the log window up by one row.
        platform::EndLine();
        StoreLine(logTable.current);
        AppendContactFrequency(logTable.current);
    } else {
        StoreCorrection(logTable.current);
    }
    // The contact is on disk before the database learns it: a database file that fails
    // costs the learning, never the contact.
    if (programState.databaseUse && !programState.foundInDatabase) {
        LearnCall(line.call, LearnedExchange(line));
        SelectLogWindow();
    }
    RefreshStatistics(logTable.newIndex, newLine ? 0 : 1);
    SelectLogWindow();
    // In SSB the thanks is F3's voice message where there is one.
    if (programState.sendAfterFinish && !voice::PlayFinishMessage()) {
        QueueFinishText();
    }
    if (newLine) {
        SetCurrentLine(static_cast<std::uint16_t>(logTable.current + 1));
        logTable.newIndex = logTable.current;
        logTable.cursorRow =
            static_cast<std::uint8_t>(logTable.cursorRow < 10 ? logTable.cursorRow + 1 : 11);
    } else {
        // After a correction the cursor goes back to the new line, as the operator left it:
        // the line below would be a stored contact, and the next call typed there would
        // take its place. To correct another line the operator moves up again.
        ShowNewLine();
    }
    if (LogFull()) {
        ShowLogFullMessage();
    }
    programState.dupeFlag = false;
    programState.insertUsed = false;
    programState.callRetyped = false;
    programState.sendAfterFinish = false;
}
