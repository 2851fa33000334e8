#pragma once
// The PC names of key codes ("Alt-F1", "Ctrl-PgUp", "Shift-F3"), as the key test shows them
// and the README's key table lists them, the keys of that table (every key the program acts
// on), and the second bindings of the terminal front-end.

#include <cstddef>
#include <span>
#include <string_view>

#include "shared/key_code.h"

namespace platform {

struct KeyName {
    char text[24] = {};
    std::size_t length = 0;
    std::string_view View() const { return {text, length}; }
};

// The PC name of a key code: "Enter", "Ctrl-S", "a", "F1", "Alt-X"; a character of the
// upper half is its code page 437 byte itself; a code the PC does not give is "?".
KeyName PcKeyName(KeyCode key);

// "Alt-F1  6800h": the name, two blanks and the code in hexadecimal.
KeyName PcKeyLabel(KeyCode key);

// A key that terminals or desktops commonly take for themselves, and what else reaches it.
struct SecondBinding {
    KeyCode key;
    std::string_view press; // what to press in the terminal instead
};
std::span<const SecondBinding> SecondBindings();

// The keys of the README's key table, in its order: the extended and control keys that the
// program acts on somewhere (typed characters aside).
std::span<const KeyCode> KeyTableKeys();

} // namespace platform
