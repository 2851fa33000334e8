/*
 * Gives out keys one byte at a time, as PC programs expect. An extended key takes two reads:
 * SplitKey returns 0 and stores the scan code, which the next read collects through TakePending
 * before the installed keyboard is asked again. The minute flag stands apart from this state and
 * is atomic, since it is set from the tick level.
 */
#include "platform/terminal/keyboard.h"

#include "platform/process/services.h"
#include "platform/process/startup_notice.h"
#include <atomic>

namespace platform {
namespace {

struct KeyboardState {
    bool scanPending = false;
    std::uint8_t pendingScan = 0;
    // A character read and given back, to be read again first.
    bool characterPending = false;
    std::uint8_t pendingCharacter = 0;
};

KeyboardState keyboardState;

} // namespace

bool KeyPressed() {
    return keyboardState.scanPending || keyboardState.characterPending ||
           services.keyboard->KeyWaiting();
}

// There is one slot, so a second character given back before a read replaces the first.
void PutBackCharacter(std::uint8_t character) {
    keyboardState.characterPending = true;
    keyboardState.pendingCharacter = character;
}

namespace {

std::uint8_t SplitKey(KeyCode key) {
    if (IsExtendedKey(key)) {
        keyboardState.scanPending = true;
        keyboardState.pendingScan = ScanCodeOf(key);
        return 0;
    }
    return static_cast<std::uint8_t>(key);
}

// What is left pending, if anything: the scan code of an extended key or a character given
// back.
bool TakePending(std::uint8_t& value) {
    // The scan code goes before a character given back, because the caller has already read its 0
    // and would take whatever comes next for the scan code.
    if (keyboardState.scanPending) {
        keyboardState.scanPending = false;
        value = keyboardState.pendingScan;
        return true;
    }
    if (keyboardState.characterPending) {
        keyboardState.characterPending = false;
        value = keyboardState.pendingCharacter;
        return true;
    }
    return false;
}

} // namespace

std::uint8_t ReadKey() {
    std::uint8_t pending = 0;
    if (TakePending(pending)) {
        return pending;
    }
    return SplitKey(services.keyboard->WaitKey());
}

std::uint8_t ReadKeyOrRigEvent() {
    std::uint8_t pending = 0;
    if (TakePending(pending)) {
        return pending;
    }
    return SplitKey(services.keyboard->WaitKeyOrRigEvent());
}

namespace {
std::atomic<bool> minuteTurned{false};
} // namespace

void NoteMinuteTurn() { minuteTurned.store(true); }

// Reading and clearing are one step, so a turn noted at the same moment is not wiped out unseen.
bool TakeMinuteTurn() { return minuteTurned.exchange(false); }

void ResetKeyboardState() {
    keyboardState = KeyboardState{};
    minuteTurned.store(false);
}

namespace {
StartupNotice keyboardNotice;
} // namespace

void SetKeyboardNotice(std::string_view notice) { keyboardNotice.Set(notice); }

std::string_view KeyboardNotice() { return keyboardNotice.View(); }

} // namespace platform
