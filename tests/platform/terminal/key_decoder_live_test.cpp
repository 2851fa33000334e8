// The key decoder on the terminal descriptions of the common terminals: byte sequences (as
// their terminfo entries give them and as the terminals send them beyond their entries) to
// PC key codes. The decoder's own grammar, timeout and UTF-8 are key_decoder_test.cpp.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder_support.h"

using namespace platform;
using namespace platform::live;
using namespace key_decoder_test;

TEST(KeyDecoderTest, XtermFamilyEntriesGiveEveryBoundKey) {
    for (const char* term : {"xterm-256color", "xterm", "tmux-256color", "screen"}) {
        SCOPED_TRACE(term);
        KeyDecoder decoder = DecoderFor(term);
        EXPECT_FALSE(decoder.TerminfoBindings().empty());
        ExpectKeys(decoder, XtermKeys);
    }
}

TEST(KeyDecoderTest, LinuxConsoleKeys) {
    KeyDecoder decoder = DecoderFor("linux");
    ExpectKeys(decoder, {
        {"F1", "\033[[A", K(0x3B)},
        {"F5", "\033[[E", K(0x3F)},
        {"F6", "\033[17~", K(0x40)},
        {"F10", "\033[21~", K(0x44)},
        {"F11", "\033[23~", K(0x85)},
        {"F12", "\033[24~", K(0x86)},
        // The console numbers Shift-F3..Shift-F10 as F13..F20.
        {"Shift-F3", "\033[25~", K(0x56)},
        {"Shift-F4", "\033[26~", K(0x57)},
        {"Shift-F5", "\033[28~", K(0x58)},
        {"Shift-F10", "\033[34~", K(0x5D)},
        {"Up", "\033[A", K(0x48)},
        {"Left", "\033[D", K(0x4B)},
        {"Home", "\033[1~", K(0x47)},
        {"End", "\033[4~", K(0x4F)},
        {"Insert", "\033[2~", K(0x52)},
        {"Delete", "\033[3~", K(0x53)},
        {"PgUp", "\033[5~", K(0x49)},
        {"Shift-Tab", "\033\t", K(0x0F)},
        {"Alt-X", "\033x", K(0x2D)},
    });
}

// rxvt-unicode as Debian ships it (VT220 numbering of the function keys, modifiers in the
// final byte) and as it sends Alt with a function or cursor key: Escape, then the key.
TEST(KeyDecoderTest, RxvtUnicodeKeys) {
    KeyDecoder decoder = DecoderFor("rxvt-unicode-256color");
    ExpectKeys(decoder, {
        {"F1", "\033[11~", K(0x3B)},
        {"F5", "\033[15~", K(0x3F)},
        {"F10", "\033[21~", K(0x44)},
        {"F11", "\033[23~", K(0x85)},
        {"F12", "\033[24~", K(0x86)},
        {"Shift-F3", "\033[25~", K(0x56)},
        {"Shift-F10", "\033[34~", K(0x5D)},
        {"Shift-F11 gives Shift-F1", "\033[23$", K(0x54)},
        {"Shift-F12 gives F1", "\033[24$", K(0x3B)},
        {"Ctrl-F1", "\033[11^", K(0x5E)},
        {"Ctrl-F4", "\033[14^", K(0x61)},
        {"Ctrl-Shift-F3 gives Alt-F3", "\033[25^", K(0x6A)},
        {"Ctrl-Shift-F10 gives Shift-F10", "\033[34^", K(0x5D)},
        {"Home", "\033[7~", K(0x47)},
        {"End", "\033[8~", K(0x4F)},
        {"Ctrl-Home", "\033[7^", K(0x77)},
        {"Ctrl-End", "\033[8^", K(0x75)},
        {"Ctrl-PgUp", "\033[5^", K(0x84)},
        {"Ctrl-Left", "\033Od", K(0x73)},
        {"Ctrl-Up gives Ctrl-PgUp", "\033Oa", K(0x84)},
        {"Up", "\033[A", K(0x48)},
        {"Up in application cursor mode", "\033OA", K(0x48)},
        {"Alt-X", "\033x", K(0x2D)},
    });
    // Alt with each function key.
    const char* functionKeys[12] = {"11", "12", "13", "14", "15", "17",
                                    "18", "19", "20", "21", "23", "24"};
    for (int n = 1; n <= 12; ++n) {
        const std::string bytes = std::string("\033\033[") + functionKeys[n - 1] + "~";
        const KeyCode expected = n <= 10 ? K(static_cast<std::uint8_t>(0x67 + n))
                                         : K(static_cast<std::uint8_t>(0x8B + n - 11));
        SCOPED_TRACE("Alt-F" + std::to_string(n));
        EXPECT_EQ(Hex(Decode(decoder, bytes)), Hex({expected}));
    }
    ExpectKeys(decoder, {
        {"Alt-Shift-F3 is Alt-F3", "\033\033[25~", K(0x6A)},
        {"Alt-Ctrl-F1 is Alt-F1", "\033\033[11^", K(0x68)},
        {"Alt-Up", "\033\033[A", K(0x98)},
        {"Alt-Up in application cursor mode", "\033\033OA", K(0x98)},
        {"Alt-Ctrl-Left is Alt-Left", "\033\033Od", K(0x9B)},
        {"Alt-Home", "\033\033[7~", K(0x97)},
        {"Alt-PgDn", "\033\033[6~", K(0xA1)},
        {"Alt-Delete", "\033\033[3~", K(0xA3)},
    });
}

// rxvt-unicode with its default resources and the Linux console's default keymap send
// Shift-F1 and Shift-F2 as F11 and F12. Those bytes must never give F1, which sends CQ and
// keys the transmitter: F12 stays the PC's F12, which no key of the program acts on.
TEST(KeyDecoderTest, ShiftF2SentAsF12DoesNotSendCq) {
    for (const char* term : {"rxvt-unicode-256color", "linux", "xterm-256color", ""}) {
        SCOPED_TRACE(*term != '\0' ? term : "no entry");
        KeyDecoder decoder = *term != '\0' ? DecoderFor(term) : KeyDecoder{};
        ExpectKeyLists(decoder, {
            {"Shift-F2 as F12 is F12, not F1", "\033[24~", {K(0x86)}},
            {"Shift-F1 as F11 is F11", "\033[23~", {K(0x85)}},
        });
    }
}

// An Escape right before the whole sequence of a function or cursor key is Alt with it, in
// every terminal's forms; anything else after an Escape leaves the Escape a key by itself.
TEST(KeyDecoderTest, EscapeBeforeAKeySequenceIsAlt) {
    const std::vector<KeysCase> cases = {
        {"SS3 F1", "\033\033OP", {K(0x68)}},
        {"CSI F5", "\033\033[15~", {K(0x6C)}},
        {"F8", "\033\033[19~", {K(0x6F)}},
        {"xterm's Ctrl-Left is Alt-Left", "\033\033[1;5D", {K(0x9B)}},
        {"Right", "\033\033[C", {K(0x9D)}},
        {"Insert", "\033\033[2~", {K(0xA2)}},
        {"the Linux console's F1", "\033\033[[A", {K(0x68)}},
        {"an Escape alone", "\033", {KeyEsc}},
        {"two Escapes", "\033\033", {KeyEsc, KeyEsc}},
        {"Esc, then Alt-X", "\033\033x", {KeyEsc, K(0x2D)}},
        {"Esc, then Shift-Tab", "\033\033[Z", {KeyEsc, K(0x0F)}},
        {"Esc, then keypad Enter", "\033\033OM", {KeyEsc, KeyEnter}},
        {"Esc, then Alt-[", "\033\033[", {KeyEsc, K(0x1A)}},
        {"Esc, then an unknown sequence", "\033\033[99~", {KeyEsc}},
        {"three Escapes and F1", "\033\033\033OP", {KeyEsc, K(0x68)}},
    };
    for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "linux", ""}) {
        KeyDecoder decoder = *term != '\0' ? DecoderFor(term) : KeyDecoder{};
        ExpectKeyLists(decoder, cases, std::string(*term != '\0' ? term : "no entry") + ": ");
    }

    // The Escape and the key in two reads within the timeout still make Alt with the key;
    // an Escape whose time ran out before the key came is Esc.
    KeyDecoder decoder = DecoderFor("rxvt-unicode-256color");
    decoder.Feed(reinterpret_cast<const std::uint8_t*>("\033\033["), 3, 0);
    EXPECT_FALSE(decoder.HasKey(20'000));
    decoder.Feed(reinterpret_cast<const std::uint8_t*>("11~"), 3, 20'000);
    EXPECT_EQ(decoder.TakeKey(20'000), K(0x68));
    decoder.Feed(0x1B, 100'000);
    EXPECT_EQ(decoder.TakeKey(126'000), KeyEsc);
    decoder.Feed(reinterpret_cast<const std::uint8_t*>("\033[11~"), 5, 126'000);
    EXPECT_EQ(decoder.TakeKey(126'000), K(0x3B));
    EXPECT_EQ(decoder.TakeKey(200'000), 0);
}

// The keypad in numeric mode, which the front-end asks for: with NumLock off it sends the
// sequences of the cursor and editing keys (the centre key gives nothing, as on the PC);
// with NumLock on its digits, also where a terminal sends them in application form.
TEST(KeyDecoderTest, TheKeypad) {
    KeyDecoder rxvt = DecoderFor("rxvt-unicode-256color");
    ExpectKeyLists(rxvt, {
        {"7 is Home", "\033[7~", {K(0x47)}},
        {"8 is Up", "\033OA", {K(0x48)}},
        {"9 is PgUp", "\033[5~", {K(0x49)}},
        {"4 is Left", "\033OD", {K(0x4B)}},
        {"6 is Right", "\033OC", {K(0x4D)}},
        {"1 is End", "\033[8~", {K(0x4F)}},
        {"2 is Down", "\033OB", {K(0x50)}},
        {"3 is PgDn", "\033[6~", {K(0x51)}},
        {"0 is Insert", "\033[2~", {K(0x52)}},
        {"the point is Delete", "\033[3~", {K(0x53)}},
        {"Alt with 7 is Alt-Home", "\033\033[7~", {K(0x97)}},
        {"NumLock on: digits", "7350.", {'7', '3', '5', '0', '.'}},
        {"Enter, plus, slash", "\r+/", {KeyEnter, '+', '/'}},
    }, "rxvt-unicode: ");
    KeyDecoder xterm = DecoderFor("xterm-256color");
    ExpectKeyLists(xterm, {
        {"7 is Home", "\033OH", {K(0x47)}},
        {"1 is End", "\033OF", {K(0x4F)}},
        {"the centre key gives nothing", "\033OE", {}},
        {"the centre key in normal cursor mode", "\033[E", {}},
        {"Alt with 7 is Alt-Home", "\033[1;3H", {K(0x97)}},
        {"digits in application form", "\033Ow\033Ou\033Op", {'7', '5', '0'}},
        {"Enter in application form", "\033OM", {KeyEnter}},
    }, "xterm: ");
}

// The keymap shipped for the Linux console gives the keys its default map lacks the strings
// of xterm; under TERM=linux each must reach the PC key its comment names.
TEST(KeyDecoderTest, TheConsoleKeymapGivesEveryKeyItNames) {
    std::ifstream keymap(TALMIR_SOURCE_ROOT "/data/linux-console.keymap");
    ASSERT_TRUE(keymap) << "data/linux-console.keymap is missing";
    const std::regex comment(R"re(^# (\S+) ([0-9A-F]{4})h$)re");
    const std::regex definition(R"re(^string F[0-9]+ = "(.*)"$)re");
    KeyDecoder decoder = DecoderFor("linux");
    std::string line, key;
    unsigned expected = 0;
    int checked = 0;
    while (std::getline(keymap, line)) {
        std::smatch match;
        if (std::regex_match(line, match, comment)) {
            key = match[1];
            expected = static_cast<unsigned>(std::stoul(match[2], nullptr, 16));
        } else if (std::regex_match(line, match, definition)) {
            SCOPED_TRACE(key);
            std::string bytes = match[1];
            bytes = std::regex_replace(bytes, std::regex(R"re(\\033)re"), "\x1b");
            EXPECT_EQ(Hex(Decode(decoder, bytes)), Hex({static_cast<KeyCode>(expected)}));
            ++checked;
        }
    }
    // Ctrl-F1..F4, Shift-F1/F2, Alt-F1..F4, Ctrl with six cursor keys, Shift-F12 for F1,
    // Shift-F11 for Shift-F1.
    EXPECT_EQ(checked, 18);
}

TEST(KeyDecoderTest, EveryFunctionKeyWithEveryModifier) {
    // xterm's forms: F1..F4 as CSI 1;m P..S, F5..F12 as CSI n;m ~.
    struct Form {
        int number;
        char final;
    };
    const Form forms[12] = {{1, 'P'},  {1, 'Q'},  {1, 'R'},  {1, 'S'},  {15, '~'}, {17, '~'},
                            {18, '~'}, {19, '~'}, {20, '~'}, {21, '~'}, {23, '~'}, {24, '~'}};
    struct Modifier {
        const char* name;
        int parameter;
    };
    const Modifier modifiers[] = {{"Shift", 2}, {"Alt", 3}, {"Ctrl", 5}};
    KeyDecoder decoder = DecoderFor("xterm-256color");
    for (int n = 1; n <= 12; ++n) {
        for (const Modifier& modifier : modifiers) {
            char sequence[32];
            std::snprintf(sequence, sizeof sequence, "\033[%d;%d%c", forms[n - 1].number,
                          modifier.parameter, forms[n - 1].final);
            KeyCode expected = 0;
            const std::string name = std::string(modifier.name) + "-F" + std::to_string(n);
            if (n <= 10) {
                const int base = modifier.parameter == 2 ? 0x54 : modifier.parameter == 3 ? 0x68 : 0x5E;
                expected = K(static_cast<std::uint8_t>(base + n - 1));
                if (name == "Ctrl-F10") {
                    expected = K(0x44); // second binding of F10
                }
            } else {
                const int base = modifier.parameter == 2 ? 0x87 : modifier.parameter == 3 ? 0x8B : 0x89;
                expected = K(static_cast<std::uint8_t>(base + n - 11));
                if (name == "Shift-F12") {
                    expected = K(0x3B); // second binding of F1
                }
                if (name == "Shift-F11") {
                    expected = K(0x54); // second binding of Shift-F1
                }
            }
            SCOPED_TRACE(name);
            EXPECT_EQ(Hex(Decode(decoder, sequence)), Hex({expected}));
        }
    }
}

TEST(KeyDecoderTest, AltWithACharacter) {
    const char letters[] = "qwertyuiopasdfghjklzxcvbnm";
    const std::uint8_t scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                  0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                  0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    KeyDecoder decoder = DecoderFor("xterm-256color");
    for (std::size_t i = 0; i < 26; ++i) {
        const std::string lower = std::string("\033") + letters[i];
        const std::string upper = std::string("\033") + static_cast<char>(letters[i] - 32);
        SCOPED_TRACE(lower);
        EXPECT_EQ(Hex(Decode(decoder, lower)), Hex({K(scans[i])}));
        EXPECT_EQ(Hex(Decode(decoder, upper)), Hex({K(scans[i])}));
    }
    const char digits[] = "1234567890";
    for (std::size_t i = 0; i < 10; ++i) {
        const std::string bytes = std::string("\033") + digits[i];
        SCOPED_TRACE(bytes);
        EXPECT_EQ(Hex(Decode(decoder, bytes)), Hex({K(static_cast<std::uint8_t>(0x78 + i))}));
    }
    ExpectKeys(decoder, {
        {"Alt-Shift-O waits for its time and is Alt-O", "\033O", K(0x18)},
        {"Alt-[ likewise", "\033[", K(0x1A)},
        {"Alt-Backspace", "\033\177", K(0x0E)},
        {"Alt-comma", "\033,", K(0x33)},
    });
}

TEST(KeyDecoderTest, SequencesSplitAcrossReadsAndMixedInput) {
    KeyDecoder decoder = DecoderFor("xterm-256color");
    decoder.Feed(reinterpret_cast<const std::uint8_t*>("\033[1"), 3, 0);
    EXPECT_FALSE(decoder.HasKey(10'000));
    decoder.Feed(reinterpret_cast<const std::uint8_t*>(";5D"), 3, 20'000);
    EXPECT_EQ(decoder.TakeKey(20'000), K(0x73));

    EXPECT_EQ(Hex(Decode(decoder, "\033[<0;12;5Ma")), Hex({'a'})) << "a mouse report is dropped";
    EXPECT_EQ(Hex(Decode(decoder, "\033OP\033OQa\033[1;5Cb")),
              Hex({K(0x3B), K(0x3C), 'a', K(0x74), 'b'}));
    EXPECT_EQ(Hex(Decode(decoder, "\033[99~")), Hex({})) << "unknown keys give nothing";
    EXPECT_EQ(Hex(Decode(decoder, "\033[1;5")), Hex({})) << "a cut sequence is dropped";
    EXPECT_EQ(Hex(Decode(decoder, "\033[\033[A")), Hex({K(0x1A), K(0x48)}));
}
