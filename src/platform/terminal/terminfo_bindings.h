#pragma once
// The key strings of a terminal description (terminfo), read once by capability name into
// bindings from byte sequences to PC keys, and the search of held bytes among them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"

namespace platform {

// A terminfo string capability by name, or nullptr when the description lacks it.
using CapabilityLookup = std::function<const char*(const char* name)>;

// One sequence of the description and the key it gives.
struct Binding {
    std::string sequence;
    KeyCode key = 0;
    // The terminal key behind it, when it is one (an Escape before it adds Alt).
    bool isTerminalKey = false;
    TerminalKey terminalKey = TerminalKey::F1;
    unsigned modifiers = 0;
};

// The escape sequences of the description's keys, each shorter than maxLength bytes.
std::vector<Binding> BindingsFromTerminfo(const CapabilityLookup& lookup, std::size_t maxLength);

// The sequences a terminal sends for keys beyond its description, by the terminal's name
// (TERM): st in the numeric keypad mode the program asks for sends editing functions for
// Delete, Insert and Ctrl-End. Empty for a terminal without such keys.
std::vector<Binding> BindingsBeyondTerminfo(const char* terminalName);

// The longest binding that the bytes start with (nullptr when none does), and whether the
// bytes are the start of a longer binding, so that more bytes may still change the answer.
struct BindingSearch {
    const Binding* longest = nullptr;
    bool isPrefix = false;
};
BindingSearch FindBinding(const std::vector<Binding>& bindings, const std::uint8_t* bytes,
                          std::size_t count);

} // namespace platform
