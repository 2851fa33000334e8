#pragma once
// The table from the keys a terminal sends as sequences to the PC key codes the program uses:
// which PC key a terminal key with modifiers is, and which Alt key a character typed with
// Alt is. The decoder reads the sequences; this table only names their keys.

#include <cstdint>

#include "shared/key_code.h"

namespace platform {

// Modifier bits as xterm's parameter counts them (the parameter is 1 + these bits).
constexpr unsigned ModShift = 1;
constexpr unsigned ModAlt = 2;
constexpr unsigned ModCtrl = 4;
constexpr unsigned ModMeta = 8; // taken as Alt

// The keys a terminal sends as sequences rather than characters.
enum class TerminalKey : std::uint8_t {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert, Delete, BackTab,
};

// The PC key code of a terminal key with modifiers, as the PC keyboard gives it (Alt before
// Ctrl before Shift), with the second bindings of keys that desktops take for themselves:
// Shift-F12 gives F1, Shift-F11 gives Shift-F1, Ctrl-Shift-F1..F4 give Alt-F1..F4, Ctrl-Shift-F10 gives Shift-F10,
// Ctrl-Up and Ctrl-Down give Ctrl-PgUp and Ctrl-PgDn, Ctrl-F10 gives F10. 0 when the PC has
// no such key.
KeyCode PcKeyCode(TerminalKey key, unsigned modifiers);

// The PC code of Alt with a character typed (Alt-letter, Alt-digit, Alt-punctuation), 0 when
// the PC has none.
KeyCode AltCharacterCode(std::uint8_t character);

} // namespace platform
