#include "keyer/keyboard_cw.h"

#include <string_view>

#include "console/keys.h"
#include "console/text_utils.h"
#include "console/window_stack.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "editor/field_editors.h"
#include "keyer/cw_buffers.h"
#include "keyer/keying_driver.h"
#include "keyer/message_player.h"
#include "keyer/morse_engine.h"
#include "keyer/speed_keys.h"
#include "platform/sound/speaker.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "shared/key_code.h"

namespace {

constexpr std::uint8_t BlinkingLightCyanOnBlack = 0x8B;

bool IsKeyboardCwCharacter(KeyCode key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == '/' || key == '?' ||
           key == '=';
}

// The Insert message of keyboard sending: the call at the raised speed, the report, the
// serial and the exchange, replacing whatever was queued.
void QueueKeyboardInsert() {
    LenStr<255> queue = "+";
    queue.Append(CurrentCall());
    queue.Append(" 5NN -");
    queue.Append(serialText.View());
    queue.Append(" ");
    // The HF exchange is the county code on both HF bands; the locator is the 2 m one.
    queue.Append(programState.currentBand == 3 ? contestParams.locator.View()
                                               : contestParams.sentReport.View());
    platform::HoldTicks hold(platform::tickLock);
    ReplaceQueueAfterElementHeld(queue.View());
}

// One key of keyboard sending; false when the mode is left.
bool KeyboardCwKey(KeyCode key) {
    if (!IsExtendedKey(key)) {
        key = static_cast<std::uint8_t>(UpperLatinChar(static_cast<char>(key)));
        if (key == KeyEsc) {
            platform::HoldTicks hold(platform::tickLock);
            if (sendQueue.Empty()) {
                return false;
            }
            sendQueue.Clear();
            StopSendingHeld();
            return true;
        }
        if (IsKeyboardCwCharacter(key)) {
            const char character = static_cast<char>(key);
            AppendToSendQueue(std::string_view(&character, 1));
        }
        return true;
    }
    const std::uint8_t scanCode = ScanCodeOf(key);
    switch (scanCode) {
    case scan::AltK:
    case scan::AltX:
        return false;
    case scan::F1:
    case scan::F3:
    case scan::F4:
    case scan::F6:
    case scan::F7:
    case scan::F8:
    case scan::F9:
        AppendToSendQueue(CwBuffers[scanCode - scan::F1 + 1].View());
        return true;
    case scan::F2: {
        platform::HoldTicks hold(platform::tickLock);
        sendQueue.Append("5NN ");
        sendQueue.Append(serialText.View());
        sendQueue.Append(" ");
        return true;
    }
    case scan::F5:
        AppendToSendQueue(RemoveChar(LenStr<14>(CurrentCall()), ' ').View());
        return true;
    case scan::Insert:
        QueueKeyboardInsert();
        return true;
    default:
        break;
    }
    if (scanCode == scan::CtrlLeft || scanCode == scan::CtrlRight ||
        (scanCode >= scan::CtrlPgDn && scanCode <= scan::CtrlPgUp)) {
        AdjustKeyer(scanCode, false);
    }
    return true;
}

} // namespace

void KeyboardCw() {
    HideCursor();
    {
        platform::HoldTicks hold(platform::tickLock);
        StopMessageHeld(); // what is typed now is keyed, never beside a voice message
        sendQueue.Clear();
        ActiveDriver().KeyUp();
        platform::NoSound();
        RestartCharacter();
    }
    // Centred on column 32: half the text's length, rounded, plus 2 on each side.
    constexpr std::string_view Label = "CW = KLAWIATURA";
    const int half = static_cast<int>(Label.size() + 1) / 2 + 2;
    PushWindow(32 - half, 20, 32 + half, 22, "", 0x4F, 0x4E);
    platform::ClearWindow();
    platform::GoTo(3, 1);
    const std::uint8_t attribute = platform::TextAttribute();
    platform::SetTextAttribute(BlinkingLightCyanOnBlack);
    platform::WriteText(Label);
    platform::SetTextAttribute(attribute);

    while (KeyboardCwKey(ReadKeyCode())) {
    }

    platform::SetTextColor(15);
    PopWindow();
    ShowTypingCursor();
}
