#pragma once
// Helpers of the key decoder's tests: a decoder loaded with a terminfo entry as the live
// front-end loads it, bytes fed at one instant, and the keys compared as hex text.

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/live/terminal_display.h"

namespace key_decoder_test {

using namespace platform;
using namespace platform::live;

// A decoder with the key strings of a terminfo entry, read through ncurses as the live
// front-end reads them.
inline KeyDecoder DecoderFor(const char* term) {
    KeyDecoder decoder;
    std::FILE* out = std::fopen("/dev/null", "w");
    std::FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm(term, out, in);
    if (screen == nullptr) {
        ADD_FAILURE() << "no terminfo entry " << term;
    } else {
        decoder.LoadTerminfo(TerminfoString, term);
        endwin();
        delscreen(screen);
    }
    std::fclose(out);
    std::fclose(in);
    return decoder;
}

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

} // namespace key_decoder_test
