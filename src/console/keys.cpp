/*
 * Joins the two reads of an extended key into one code, so that scan code 59 comes as 59 * 256 =
 * 15104. FlushKeys uses the same joining read, and a scan code left over from a single read is
 * discarded with the rest.
 */
#include "console/keys.h"

#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_page.h"

KeyCode ReadKeyCode() {
    const std::uint8_t character = platform::ReadKey();
    if (character != 0) {
        return character;
    }
    // An extended key reads as 0; its scan code follows on the next read.
    return ExtendedKey(platform::ReadKey());
}

KeyCode ReadKeyCodeOrRigEvent() {
    const std::uint8_t character = platform::ReadKeyOrRigEvent();
    if (character != 0) {
        return character;
    }
    return ExtendedKey(platform::ReadKey());
}

void FlushKeys() {
    while (platform::KeyPressed()) {
        ReadKeyCode();
    }
}

void HideCursor() {
    platform::SetCursorShape(32, 32);
}

void NormalCursor() {
    platform::SetCursorShape(6, 7);
}
