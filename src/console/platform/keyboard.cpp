/*
 * Presents each key as one or two byte reads: a plain key is its character, an extended key is 0
 * and then its scan code. SplitKey parks the scan code in keyboardState, and both read functions
 * hand it out before they wait for a new key. KeyPressed counts a parked scan code as waiting, so
 * a caller that polls also fetches the second half.
 */
#include "console/platform/keyboard.h"

#include "console/platform/services.h"

namespace platform {
namespace {

struct KeyboardState {
    bool scanPending = false;
    std::uint8_t pendingScan = 0;
};

KeyboardState keyboardState;

} // namespace

bool KeyPressed() { return keyboardState.scanPending || services.keyboard->KeyWaiting(); }

namespace {

std::uint8_t SplitKey(KeyCode key) {
    if (IsExtendedKey(key)) {
        keyboardState.scanPending = true;
        keyboardState.pendingScan = ScanCodeOf(key);
        return 0;
    }
    return static_cast<std::uint8_t>(key);
}

} // namespace

std::uint8_t ReadKey() {
    if (keyboardState.scanPending) {
        keyboardState.scanPending = false;
        return keyboardState.pendingScan;
    }
    return SplitKey(services.keyboard->WaitKey());
}

std::uint8_t ReadKeyOrRigEvent() {
    if (keyboardState.scanPending) {
        keyboardState.scanPending = false;
        return keyboardState.pendingScan;
    }
    // Without a rig service there is no event to wait for, so this becomes the plain wait.
    return SplitKey(services.rig != nullptr ? services.keyboard->WaitKeyOrRigEvent()
                                            : services.keyboard->WaitKey());
}

void ResetKeyboardState() { keyboardState = KeyboardState{}; }

namespace {
char keyboardNotice[96] = {};
std::size_t keyboardNoticeLength = 0;
} // namespace

void SetKeyboardNotice(std::string_view notice) {
    // A longer notice is cut to 96 bytes. No terminator is stored; the length alone marks the end.
    keyboardNoticeLength = notice.copy(keyboardNotice, sizeof keyboardNotice);
}

std::string_view KeyboardNotice() { return {keyboardNotice, keyboardNoticeLength}; }

} // namespace platform
