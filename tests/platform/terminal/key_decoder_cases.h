#pragma once
// Helpers of the key decoder's tests that need no terminal description: bytes fed at one
// instant, the keys compared as hex text, and the keys every xterm-like terminal sends.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace key_decoder_test {

using namespace platform;

// Feeds the bytes at one instant and takes every key once all timeouts have run out.
inline std::vector<KeyCode> Decode(KeyDecoder& decoder, std::string_view bytes) {
    std::vector<KeyCode> keys;
    for (char c : bytes) {
        decoder.Feed(static_cast<std::uint8_t>(c), 1'000'000);
    }
    while (KeyCode key = decoder.TakeKey(2'000'000)) {
        keys.push_back(key);
    }
    return keys;
}

inline std::string Hex(const std::vector<KeyCode>& keys) {
    std::string text;
    for (KeyCode key : keys) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(key));
        text += buffer;
    }
    return text;
}

struct SequenceCase {
    const char* name;
    const char* bytes;
    KeyCode expected;
};

inline void ExpectKeys(KeyDecoder& decoder, const std::vector<SequenceCase>& cases) {
    for (const SequenceCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Expected 0: the bytes give no key at all.
        EXPECT_EQ(Hex(Decode(decoder, row.bytes)),
                  row.expected == 0 ? Hex({}) : Hex({row.expected}));
    }
}

// Bytes that give any number of keys (none too).
struct KeysCase {
    const char* name;
    const char* bytes;
    std::vector<KeyCode> expected;
};

inline void ExpectKeyLists(KeyDecoder& decoder, const std::vector<KeysCase>& cases,
                    const std::string& where = "") {
    for (const KeysCase& row : cases) {
        SCOPED_TRACE(where + row.name);
        EXPECT_EQ(Hex(Decode(decoder, row.bytes)), Hex(row.expected));
    }
}

constexpr KeyCode K(std::uint8_t scanCode) { return ExtendedKey(scanCode); }

// Keys every xterm-like terminal sends: the entry's own strings and xterm's modifier forms.
inline const std::vector<SequenceCase> XtermKeys = {
    {"F1", "\033OP", K(0x3B)},
    {"F4", "\033OS", K(0x3E)},
    {"F5", "\033[15~", K(0x3F)},
    {"F10", "\033[21~", K(0x44)},
    {"F11", "\033[23~", K(0x85)},
    {"F12", "\033[24~", K(0x86)},
    {"Shift-F1", "\033[1;2P", K(0x54)},
    {"Shift-F10", "\033[21;2~", K(0x5D)},
    {"Ctrl-F1", "\033[1;5P", K(0x5E)},
    {"Ctrl-F4", "\033[1;5S", K(0x61)},
    {"Ctrl-F9", "\033[20;5~", K(0x66)},
    {"Ctrl-F12", "\033[24;5~", K(0x8A)},
    {"Alt-F1", "\033[1;3P", K(0x68)},
    {"Alt-F4", "\033[1;3S", K(0x6B)},
    {"Alt-F8", "\033[19;3~", K(0x6F)},
    {"Alt-F10", "\033[21;3~", K(0x71)},
    {"Alt-F11", "\033[23;3~", K(0x8B)},
    {"Alt-F12", "\033[24;3~", K(0x8C)},
    {"Up", "\033OA", K(0x48)},
    {"Down", "\033OB", K(0x50)},
    {"Right", "\033OC", K(0x4D)},
    {"Left", "\033OD", K(0x4B)},
    {"Insert", "\033[2~", K(0x52)},
    {"Delete", "\033[3~", K(0x53)},
    {"PgUp", "\033[5~", K(0x49)},
    {"PgDn", "\033[6~", K(0x51)},
    {"Ctrl-Left", "\033[1;5D", K(0x73)},
    {"Ctrl-Right", "\033[1;5C", K(0x74)},
    {"Ctrl-Home", "\033[1;5H", K(0x77)},
    {"Ctrl-End", "\033[1;5F", K(0x75)},
    {"Ctrl-PgUp", "\033[5;5~", K(0x84)},
    {"Ctrl-PgDn", "\033[6;5~", K(0x76)},
    {"Shift-Up is Up", "\033[1;2A", K(0x48)},
    {"Alt-Home", "\033[1;3H", K(0x97)},
    {"Shift-Tab", "\033[Z", K(0x0F)},
    // Second bindings of the keys that desktops take.
    {"Shift-F12 gives F1", "\033[24;2~", K(0x3B)},
    {"Shift-F11 gives Shift-F1", "\033[23;2~", K(0x54)},
    {"Ctrl-Shift-F1 gives Alt-F1", "\033[1;6P", K(0x68)},
    {"Ctrl-Shift-F4 gives Alt-F4", "\033[1;6S", K(0x6B)},
    {"Ctrl-Up gives Ctrl-PgUp", "\033[1;5A", K(0x84)},
    {"Ctrl-Down gives Ctrl-PgDn", "\033[1;5B", K(0x76)},
    {"Ctrl-F10 gives F10", "\033[21;5~", K(0x44)},
    {"Ctrl-F11 is the PC's Ctrl-F11, not F11", "\033[23;5~", K(0x89)},
    {"Ctrl-Shift-F10 gives Shift-F10", "\033[21;6~", K(0x5D)},
    {"Alt-Shift-F2 is Alt-F2 as on the PC", "\033[1;4Q", K(0x69)},
    // Sent by terminals beyond what the entry lists (tmux's Home and End, normal cursor
    // mode, the VT220's F1..F4, the Linux console's F1..F5).
    {"Home as tmux sends it", "\033[1~", K(0x47)},
    {"End as tmux sends it", "\033[4~", K(0x4F)},
    {"Home in normal cursor mode", "\033[H", K(0x47)},
    {"End in normal cursor mode", "\033[F", K(0x4F)},
    {"Up in normal cursor mode", "\033[A", K(0x48)},
    {"F1 as the VT220 sends it", "\033[11~", K(0x3B)},
    {"F1 of the Linux console", "\033[[A", K(0x3B)},
    {"F5 of the Linux console", "\033[[E", K(0x3F)},
    {"rxvt Home", "\033[7~", K(0x47)},
    {"rxvt Ctrl-F1", "\033[11^", K(0x5E)},
    {"rxvt Ctrl-Left", "\033Od", K(0x73)},
    {"keypad Enter", "\033OM", 13},
    {"keypad 7 in application mode", "\033Ow", '7'},
};

} // namespace key_decoder_test
