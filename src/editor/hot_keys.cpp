/*
 * Carries out the keys that a field editor did not take as editing. HandleHotKey sends plain keys
 * one way; among the extended ones it first picks out the events, then tries the keys shared by
 * the three fields and last those of the call field. A handler answers through result: left
 * untouched, it lets the editor read the next key, while most values end the editor and tell the
 * entry loop where to go. Many handlers finish with ReturnToField, which selects the log window
 * again and puts the cursor back in the field.
 */
#include "editor/hot_keys.h"

#include "antenna/antenna_line.h"
#include "bandmap/band_map_events.h"
#include "bandmap/band_map_keys.h"
#include "bandmap/band_map_window.h"
#include "commands/main_screen.h"
#include "platform/rig/rig.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "platform/ports/ports.h"
#include "platform/terminal/keyboard.h"
#include "platform/net/cluster.h"
#include "platform/net/rotator.h"
#include "console/screen_saver.h"
#include "core/clock_texts.h"
#include "core/contest_params.h"
#include "core/line_corrections.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "editor/field_editors.h"
#include "editor/log_navigation.h"
#include "editor/log_page.h"
#include "keyer/cw_buffers.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "reports/keyer_config_dialogs.h"
#include "scoring/call_database.h"
#include "scoring/duplicates.h"
#include "scoring/statistics.h"
#include "voice/voice_keyer.h"
#include "keyer/cw_buffer_editor.h"
#include "keyer/keyboard_cw.h"
#include "keyer/speed_keys.h"

namespace {

// The codes of the Alt function keys follow one another, so the fourth key lies 3 above the first.
constexpr std::uint8_t AltF4 = scan::AltF1 + 3;
constexpr std::uint8_t AltF8 = scan::AltF1 + 7;

// F11 has a case of its own in SharedExtendedKey, where it clears the line instead of sending a
// message.
bool IsFunctionKey(std::uint8_t scanCode) {
    return scanCode >= scan::F1 && scanCode <= scan::F10;
}
bool IsShiftFunctionKey(std::uint8_t scanCode) {
    return scanCode >= scan::ShiftF1 && scanCode <= scan::ShiftF1 + 9;
}
// Ctrl-F1..Ctrl-F4: the dash length and the dot/space ratio.
bool IsRatioKey(std::uint8_t scanCode) {
    return scanCode >= scan::CtrlF1 && scanCode <= scan::CtrlF1 + 3;
}
bool IsModeKey(std::uint8_t scanCode) {
    return scanCode >= scan::AltF1 && scanCode <= scan::AltF1 + 2;
}

// The keyer keys: the call field stays, the others return Keyer.
void KeyerKey(std::uint8_t scanCode, const FieldPlace& place, EditResult& result) {
    AdjustKeyer(scanCode, true);
    // Keyer ends the report and exchange editors, while the untouched result lets the call editor
    // read on.
    if (place.kind != FieldKind::Call) {
        result = EditResult::Keyer;
    }
    ReturnToField(place);
}

// Alt-W, Alt-F8 and F11: only the new line can be cleared; contacts are never deleted.
void ClearLineKey(EditResult& result) {
    // On a saved line the key is used up with no result, so editing goes on.
    if (logTable.current == logTable.newIndex) {
        ClearLine();
        result = EditResult::Cleared;
    }
}

void ScreenSaverKey(const FieldPlace& place) {
    {
        // The lock is held just for the switch and not during the saver, which runs until a key
        // comes.
        platform::HoldTicks hold(platform::tickLock);
        workClockOn = false;
    }
    // The blank after the hex escape is needed: a hex digit in its place would be read as part of
    // the escape.
    LenStr<64> text = "TALMIR ver 1.5\xE1  op.";
    text.Append(contestParams.stationCall.View());
    RunScreenSaver(text.View());
    {
        platform::HoldTicks hold(platform::tickLock);
        workClockOn = true;
    }
    // The key that ended the saver is still waiting; the editor reads it next.
    platform::SetTextBackground(2);
    platform::SetTextColor(15);
    ReturnToField(place);
}

void PlainHotKey(KeyCode key, const FieldPlace& place, EditResult& result) {
    const bool call = place.kind == FieldKind::Call;
    switch (key) {
    case KeyEnter:
        result = EditResult::Enter;
        break;
    // No field accepts '+' as text, so it arrives here from all three; outside the exchange it
    // does nothing.
    case '+':
        if (place.kind == FieldKind::Exchange) {
            programState.sendAfterFinish = true;
            result = EditResult::Enter;
        }
        break;
    case KeyTab:
        result = EditResult::Back;
        break;
    case KeySpace:
        result = EditResult::Jump;
        break;
    case KeyEsc:
        if (call) {
            // The type-ahead is emptied before StopSending, so a tick between the two finds no
            // characters left to take. The lock ends with this block and is not held while sending
            // is stopped.
            platform::HoldTicks hold(platform::tickLock);
            typeAheadOn = false;
            typeAhead.Clear();
        }
        StopSending();
        ReturnToField(place);
        break;
    case KeyCtrlS:
        if (call) {
            SaveConfig();
            ReturnToField(place);
        }
        break;
    case KeyCtrlL:
        if (call) {
            LoadKeyerConfig();
            ReturnToField(place);
        }
        break;
    default:
        break; // a character the field does not take
    }
}

// The extended keys that every editor knows.
bool SharedExtendedKey(std::uint8_t scanCode, const FieldPlace& place, EditResult& result) {
    // True says that the key is known, also when it had no effect, and keeps CallExtendedKey from
    // seeing it.
    const bool call = place.kind == FieldKind::Call;
    if (IsFunctionKey(scanCode)) {
        voice::SendMessageKey(scanCode);
        result = EditResult::Keep;
        ReturnToField(place);
        return true;
    }
    if (IsRatioKey(scanCode)) {
        KeyerKey(scanCode, place, result);
        return true;
    }
    switch (scanCode) {
    case scan::AltW:
    case AltF8:
    case scan::F11:
        ClearLineKey(result);
        return true;
    case scan::AltK:
        KeyboardCw();
        result = EditResult::Keyer;
        ReturnToField(place);
        return true;
    case scan::AltX:
        result = EditResult::Quit;
        return true;
    case scan::AltR:
        TurnAntennaKey();
        ReturnToField(place);
        return true;
    case scan::Up:
        // When the line cannot move, result stays as it was and the editor remains in the field.
        if (LineUp()) {
            result = EditResult::Redraw;
        }
        return true;
    case scan::Down:
        if (LineDown()) {
            result = EditResult::Redraw;
        }
        return true;
    case scan::PgUp:
        if (PageUp()) {
            result = call ? EditResult::Paged : EditResult::Redraw;
        }
        return true;
    case scan::PgDn:
        if (PageDown()) {
            result = call ? EditResult::Back : EditResult::Redraw;
        }
        return true;
    case scan::Insert:
        if (call) {
            // The call is edited in place in this record, so the check sees what is typed so far.
            // The flag is set anew at each press in the call field, and the notice is requested
            // before the message; in the other fields the flag keeps its value.
            const QsoRecord& line = logTable.Current();
            programState.dupeFlag = CheckDuplicate(line.call, line.band, line.mode);
            if (programState.dupeFlag) {
                voice::SendDuplicateNotice();
            }
        }
        voice::SendMessageKey(scan::Insert);
        result = EditResult::Keep;
        ReturnToField(place);
        return true;
    case scan::CtrlLeft:
    case scan::CtrlRight:
    case scan::CtrlPgDn:
    case scan::CtrlPgUp:
        KeyerKey(scanCode, place, result);
        return true;
    default:
        return false;
    }
}

// The extended keys of the call field only.
void CallExtendedKey(std::uint8_t scanCode, const FieldPlace& place, EditResult& result) {
    if (IsShiftFunctionKey(scanCode)) {
        EditCwBuffer(scanCode);
        result = EditResult::Redraw;
        return;
    }
    // Covers Alt-F1 to Alt-F3; Alt-F4 has its own case in the switch, and Alt-F8 was already taken
    // by SharedExtendedKey.
    if (IsModeKey(scanCode)) {
        SetModeKey(scanCode);
        result = EditResult::Paged;
        return;
    }
    switch (scanCode) {
    case scan::AltE:
        ShowLogEnd();
        result = EditResult::Redraw;
        break;
    case scan::AltT:
        TimeDialog();
        result = EditResult::Redraw;
        break;
    case scan::AltP:
        result = EditResult::PartialList;
        break;
    case scan::AltS:
        SearchLog();
        result = EditResult::Back;
        break;
    case scan::AltD:
        // No result is set, so the call editor reads on with its cursor put back, whereas the log
        // search above ends it with Back.
        SearchDatabase();
        ReturnToField(place);
        break;
    case scan::AltF:
        // On the new line the key does nothing.
        if (logTable.current < logTable.newIndex) {
            // The time and date are stored as they are set, with the line as stored.
            GiveBackUnfinishedLine();
            EditQsoTime();
            StoreOlderLineChange();
            platform::SetTextBackground(2);
            // The log window has to be selected again after the time was edited and before its
            // rows are redrawn.
            SelectLogWindow();
            RedrawRowsInPlace();
            result = EditResult::Back;
        }
        break;
    case scan::AltH:
        ShowHelp();
        platform::SetTextBackground(2);
        result = EditResult::Back;
        break;
    case scan::AltB:
        ShowLogStart();
        result = EditResult::Redraw;
        break;
    case scan::AltM:
        ScreenSaverKey(place);
        break;
    case scan::AltA:
        // result is passed on, so the band map can decide whether the call editor ends.
        BandMapKey(result);
        ReturnToField(place);
        break;
    case scan::AltZ:
        StoreOwnSpot(result);
        ReturnToField(place);
        break;
    case AltF4:
        // On band 3 nothing is swapped and result stays as it was, so the editor goes on.
        if (programState.currentBand != 3) {
            ToggleBand();
            result = EditResult::Paged;
        }
        break;
    case scan::CtrlEnd:
        if (RunToLogEnd()) {
            result = EditResult::Redraw;
        }
        break;
    case scan::CtrlHome:
        if (RunToLogStart()) {
            result = EditResult::Redraw;
        }
        break;
    case scan::Alt1:
        JumpToLine();
        result = EditResult::Redraw;
        break;
    default:
        break; // not a key of the call field
    }
}

} // namespace

void ReturnToField(const FieldPlace& place) {
    // The place holds a window column, so the log window has to be selected before GoTo.
    SelectLogWindow();
    platform::GoTo(place.cursorColumn, place.row);
}

// The events that reach the field editors as keys each have a scan code of their own.
static_assert(platform::PortEventScan != platform::RigEventScan &&
              platform::PortEventScan != platform::net::ClusterEventScan &&
              platform::PortEventScan != platform::net::RotatorEventScan &&
              platform::net::ClusterEventScan != platform::net::RotatorEventScan &&
              platform::net::ClusterEventScan != platform::RigEventScan &&
              platform::net::RotatorEventScan != platform::RigEventScan &&
              platform::MinuteEventScan != platform::RigEventScan &&
              platform::MinuteEventScan != platform::PortEventScan &&
              platform::MinuteEventScan != platform::net::ClusterEventScan &&
              platform::MinuteEventScan != platform::net::RotatorEventScan,
              "two events share a scan code");

void HandleHotKey(KeyCode key, const FieldPlace& place, EditResult& result) {
    if (!IsExtendedKey(key)) {
        PlainHotKey(key, place, result);
        return;
    }
    const std::uint8_t scanCode = ScanCodeOf(key);
    // Events arrive as extended keys and are taken out before the hot keys are tried. Their
    // branches leave result alone, so the typing in the field goes on where it was.
    if (scanCode == platform::MinuteEventScan) {
        DrawRates();
        BandMapMinute();
        ReturnToField(place);
        return;
    }
    if (IsBandMapEvent(key)) {
        // The handler is told whether the call field is being edited. When it returns true, the
        // new line is filled before the fixed columns are drawn, so that the drawing shows the new
        // values.
        if (HandleBandMapEvent(key, place.kind == FieldKind::Call)) {
            // The line being typed shows the radio's band, mode and reports at once.
            FillNewLine();
            DrawFixedColumns();
        }
        ReturnToField(place);
        return;
    }
    if (scanCode == platform::PortEventScan) {
        KeyingDeviceEvent();
        ReturnToField(place);
        return;
    }
    if (SharedExtendedKey(scanCode, place, result)) {
        return;
    }
    // An extended key still unclaimed here is dropped in the report and the exchange, so Alt-S and
    // Alt-D, for example, work in the call field alone.
    if (place.kind == FieldKind::Call) {
        CallExtendedKey(scanCode, place, result);
    }
}
