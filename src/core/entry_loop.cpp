#include "core/entry_loop.h"

#include <string_view>

#include "console/message_line.h"
#include "commands/command_line.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "core/confirm_quit.h"
#include "core/contact_frequencies.h"
#include "core/finish_line.h"
#include "core/line_corrections.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "editor/field_editors.h"
#include "editor/log_page.h"
#include "keyer/keyer_display.h"
#include "scoring/call_database.h"
#include "scoring/duplicates.h"
#include "rig/rig_follow.h"
#include "scoring/multiplier_mark.h"
#include "scoring/points.h"
#include "shared/key_code.h"
#include "voice/voice_keyer.h"

namespace {

void SetCall(std::string_view text) {
    platform::HoldTicks hold(platform::tickLock);
    logTable.Current().call = text;
}

// Runs the text of the call field as a command. On an older line the contact as stored is
// put back before a command runs (KONIEC writes the log on its way out, the reports read
// it); a callsign stays as typed.
CommandResult RunCommandOnLine(QsoRecord& line, bool olderLine) {
    if (!olderLine) {
        return RunCommand(line.call);
    }
    const LenStr<14> typed = line.call;
    if (!IsCommand(typed)) {
        return CommandResult::NotACommand;
    }
    if (GiveBackUnfinishedLine()) {
        DrawLogLine(logTable.current, logTable.cursorRow);
    }
    return RunCommand(typed);
}

// Enter sends only on the new line: correcting an older contact keys nothing.
bool SendsOnEnter() {
    return programState.enterSends && logTable.current == logTable.newIndex;
}

// A callsign has been typed: warning, duplicate check and database lookup.
void AcceptCallsign() {
    QsoRecord& line = logTable.Current();
    if (logTable.current == logTable.newIndex) {
        // The contact is on the band the radio is on now, even just after a change of band.
        bool lineChanged = false;
        const std::int64_t frequencyHz = FollowRigForCall(lineChanged);
        if (lineChanged) {
            FillNewLine();
            DrawFixedColumns();
            SelectLogWindow();
        }
        SetContactFrequencyHz(logTable.current, frequencyHz);
        platform::HoldTicks hold(platform::tickLock);
        line.band = BandNames[programState.currentBand];
        line.mode = ModeLetters[programState.currentMode];
    }
    programState.dupeFlag = CheckDuplicate(line.call, line.band, line.mode);
    if (programState.dupeFlag) {
        voice::SendDuplicateNotice();
    }
    SelectLogWindow();
    if (!programState.dupeFlag && programState.databaseUse) {
        LookupCall(line.call, line.BandDigit() == '2' ? 2 : 1);
        SelectLogWindow();
        if (programState.foundInDatabase) {
            WriteOnCursorRow(log_column::Exchange, line.exchange);
        }
    }
    if (programState.dupeFlag) {
        line.SetPoints(0);
    }
    // After the duplicate window and the lookup, which draw over the lower rows: the
    // warning stays in view while the line is completed.
    WarnNoDigit(line.call);
    SelectLogWindow();
}

EntryState CallField() {
    for (;;) {
        SelectLogWindow();
        programState.foundInDatabase = false;
        programState.dupeFlag = false;
        if (logTable.current == logTable.newIndex) {
            PrepareNewLine();
        }
        DrawFixedColumns();
        if (LogFull()) {
            // Kept in view while the cursor can only stand on saved lines.
            ShowLogFullMessage();
        }
        const std::uint16_t editedIndex = logTable.current;
        EditResult result = EditResult::None;
        EditCall(log_column::Call, logTable.cursorRow, 14, logTable.Current().call, result);
        // The editor may have moved to another line: from here on that one is current.
        QsoRecord& line = logTable.Current();
        if (result != EditResult::Quit && line.call.Empty()) {
            if (result == EditResult::Enter && SendsOnEnter()) {
                voice::SendMessageKey(scan::F1);
            }
            continue;
        }
        WriteOnCursorRow(log_column::Call, line.call);
        switch (result) {
        case EditResult::Enter:
        case EditResult::Jump: {
            const bool olderLine =
                logTable.current == editedIndex && logTable.current != logTable.newIndex;
            const CommandResult command = RunCommandOnLine(line, olderLine);
            SelectLogWindow();
            WriteOnCursorRow(log_column::Mode, line.mode);
            WriteOnCursorRow(log_column::Band, line.band);
            if (command != CommandResult::NotACommand && olderLine) {
                continue; // the line keeps its call
            }
            if (command == CommandResult::Done) {
                SetCall({});
                continue;
            }
            if (command == CommandResult::DoneRefill) {
                SetCall(programState.fixedPrefix ? "SP" : "");
                continue;
            }
            AcceptCallsign();
            if (result == EditResult::Enter && SendsOnEnter()) {
                // On a duplicate the check has sent its notice instead.
                if (!programState.dupeFlag) {
                    voice::SendMessageKey(scan::F10);
                }
                return EntryState::ExchangeField;
            }
            return result == EditResult::Enter ? EntryState::ReportSentField
                                               : EntryState::ExchangeField;
        }
        case EditResult::PartialList:
            ListPartialMatches(line.call);
            continue;
        case EditResult::Quit:
            ConfirmQuit();
            continue;
        default:
            continue;
        }
    }
}

EntryState ReportSentField() {
    SelectLogWindow();
    EditResult result = EditResult::None;
    EditReport(log_column::ReportSent, logTable.cursorRow, 3, logTable.Current().rstSent, result);
    WriteOnCursorRow(log_column::ReportSent, logTable.Current().rstSent);
    platform::WriteChar(' ');
    switch (result) {
    case EditResult::Enter:
    case EditResult::Jump:
        return EntryState::ReportReceivedField;
    case EditResult::Back:
    case EditResult::Cleared:
        return EntryState::CallField;
    case EditResult::Quit:
        ConfirmQuit();
        return EntryState::ReportSentField;
    default:
        return EntryState::ReportSentField;
    }
}

EntryState ReportReceivedField() {
    SelectLogWindow();
    EditResult result = EditResult::None;
    EditReport(log_column::ReportReceived, logTable.cursorRow, 3, logTable.Current().rstReceived,
               result);
    WriteOnCursorRow(log_column::ReportReceived, logTable.Current().rstReceived);
    platform::WriteChar(' ');
    switch (result) {
    case EditResult::Enter:
        return EntryState::ExchangeField;
    case EditResult::Back:
        return EntryState::ReportSentField;
    case EditResult::Redraw:
    case EditResult::Keyer:
        return EntryState::ReportReceivedField;
    case EditResult::Cleared:
        return EntryState::CallField;
    case EditResult::Quit:
        ConfirmQuit();
        return EntryState::ReportReceivedField;
    default:
        return EntryState::ExchangeField; // Jump, Keep, Paged
    }
}

EntryState ExchangeField() {
    SelectLogWindow();
    const char bandDigit = logTable.Current().BandDigit();
    const int capacity = bandDigit == '4' || bandDigit == '8' ? 5 : 9;
    EditResult result = EditResult::None;
    EditExchange(log_column::Exchange, logTable.cursorRow, capacity, logTable.Current().exchange,
                 result);
    QsoRecord& line = logTable.Current();
    WriteOnCursorRow(log_column::Exchange, line.exchange);
    switch (result) {
    case EditResult::Enter: {
        // The line behind a full log is neither scored nor stored.
        if (logTable.current > logTable.capacity) {
            ShowLogFullMessage();
            return EntryState::ExchangeField;
        }
        // A 2 m exchange without a valid locator is refused: the loop stays here, and the
        // message line says why.
        const ExchangeMark mark = TakeMarkBeforeScoring();
        // Enter that sends thanks as '+' does, for an exchange that was typed.
        if (SendsOnEnter() && !line.exchange.Empty()) {
            programState.sendAfterFinish = true;
        }
        if (!ScoreContact(line)) {
            ShowMessageLine("  Ostatnie 6 znakow to nie lokator (np. 001JO90AB)", 60);
            StartNextFieldAtEnd();
            SelectLogWindow();
            return EntryState::ExchangeField;
        }
        // Before the line is stored, so that what storing it says (the database learning)
        // is written over it, not hidden.
        ShowLoggedMark(mark);
        FinishLine();
        return EntryState::CallField;
    }
    case EditResult::Back:
        return EntryState::ReportReceivedField;
    case EditResult::Jump:
    case EditResult::Cleared:
        return EntryState::CallField;
    case EditResult::Quit:
        ConfirmQuit();
        return EntryState::ExchangeField;
    default:
        return EntryState::ExchangeField;
    }
}

} // namespace

void PrepareNewLine() {
    if (FollowRigOnNewLine()) {
        SelectLogWindow();
    }
    FillNewLine();
}

void RunEntryLoop() {
    EntryState state = EntryState::CallField;
    for (;;) {
        switch (state) {
        case EntryState::CallField:
            state = CallField();
            break;
        case EntryState::ReportSentField:
            state = ReportSentField();
            break;
        case EntryState::ReportReceivedField:
            state = ReportReceivedField();
            break;
        case EntryState::ExchangeField:
            state = ExchangeField();
            break;
        }
    }
}
