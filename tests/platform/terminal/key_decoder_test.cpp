// The key decoder without a terminal description: xterm's grammar alone, a binding that wins
// over it, plain bytes, the Escape timeout at its boundary, Escapes in a row, typed UTF-8 and
// a flood of keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_decoder_cases.h"

using namespace platform;
using namespace key_decoder_test;

TEST(KeyDecoderTest, WithoutAnyEntryTheGrammarStillGivesTheKeys) {
    KeyDecoder decoder;
    ExpectKeys(decoder, XtermKeys);
}

TEST(KeyDecoderTest, TheEntryWinsOverTheGrammar) {
    // An invented terminal whose strings the grammar would read otherwise or not at all.
    const std::map<std::string, std::string> entry = {
        {"kf1", "\033[99~"}, {"kf2", "\033OQ"}, {"khome", "\033[2~"},
        {"kf13", "\033[25~"}, {"kcbt", "\033\t"}, {"kbs", "\010"},
    };
    KeyDecoder decoder;
    decoder.LoadTerminfo([&](const char* name) -> const char* {
        auto it = entry.find(name);
        return it == entry.end() ? nullptr : it->second.c_str();
    });
    ExpectKeys(decoder, {
        {"kf1 of the entry", "\033[99~", K(0x3B)},
        {"kf2", "\033OQ", K(0x3C)},
        {"khome takes the string of Insert", "\033[2~", K(0x47)},
        {"kf13 in VT220 numbering is Shift-F3", "\033[25~", K(0x56)},
        {"kcbt", "\033\t", K(0x0F)},
        {"kbs as ^H decodes by itself", "\010", 8},
    });
    // kbs (a single byte) is not a sequence to match; everything else that was given is.
    EXPECT_EQ(decoder.TerminfoBindings().size(), 5U);
}

TEST(KeyDecoderTest, PlainBytes) {
    KeyDecoder decoder;
    ExpectKeys(decoder, {
        {"letter", "a", 'a'},
        {"capital", "Z", 'Z'},
        {"Backspace as DEL", "\177", 8},
        {"Backspace as ^H", "\010", 8},
        {"Tab", "\t", 9},
        {"Enter", "\r", 13},
        {"Ctrl-S", "\023", 0x13},
        {"Ctrl-Q", "\021", 0x11},
        {"Ctrl-L", "\014", 0x0C},
        {"Ctrl-Z reaches the program", "\032", 0x1A},
    });
    // NUL as a byte of its own is Ctrl-2 of the PC.
    const std::string nul(1, '\0');
    EXPECT_EQ(Hex(Decode(decoder, nul)), Hex({K(0x03)}));
}

TEST(KeyDecoderTest, EscapeTimeoutAtItsBoundary) {
    struct Case {
        const char* name;
        std::int64_t gapMicros;
        std::vector<KeyCode> expected;
    };
    const Case cases[] = {
        {"x 24 ms after Escape is Alt-X", 24'000, {K(0x2D)}},
        {"x 26 ms after Escape is Esc, then x", 26'000, {KeyEsc, 'x'}},
        {"x 25 ms after Escape is too late", 25'000, {KeyEsc, 'x'}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        KeyDecoder decoder;
        decoder.Feed(0x1B, 100'000);
        decoder.Feed('x', 100'000 + row.gapMicros);
        std::vector<KeyCode> keys;
        while (KeyCode key = decoder.TakeKey(100'000 + row.gapMicros)) {
            keys.push_back(key);
        }
        EXPECT_EQ(Hex(keys), Hex(row.expected));
    }

    KeyDecoder decoder;
    decoder.Feed(0x1B, 100'000);
    EXPECT_EQ(decoder.DeadlineMicros(), 125'000);
    EXPECT_FALSE(decoder.HasKey(124'000)) << "a lone Escape is held for 25 ms";
    EXPECT_TRUE(decoder.HasKey(125'000));
    EXPECT_EQ(decoder.TakeKey(125'000), KeyEsc);
    EXPECT_EQ(decoder.DeadlineMicros(), -1);
}

TEST(KeyDecoderTest, EscapesInARowAreEachEsc) {
    KeyDecoder decoder;
    EXPECT_EQ(Hex(Decode(decoder, "\033\033\033")), Hex({KeyEsc, KeyEsc, KeyEsc}));
    // Two at once wait for their time together: a key's sequence may still follow.
    decoder.Feed(0x1B, 0);
    decoder.Feed(0x1B, 0);
    EXPECT_EQ(decoder.TakeKey(24'000), 0);
    EXPECT_EQ(decoder.TakeKey(25'000), KeyEsc);
    EXPECT_EQ(decoder.TakeKey(25'000), KeyEsc);
}

TEST(KeyDecoderTest, TypedUtf8BecomesCodePage437) {
    KeyDecoder decoder;
    struct Case {
        const char* name;
        const char* bytes;
        std::vector<KeyCode> expected;
    };
    const Case cases[] = {
        {"e acute", "\xC3\xA9", {0x82}},
        {"sharp s", "\xC3\x9F", {0xE1}},
        {"o acute", "\xC3\xB3", {0xA2}},
        {"light shade", "\xE2\x96\x91", {0xB0}},
        {"pound sign", "\xC2\xA3", {0x9C}},
        {"l stroke is not in the code page", "\xC5\x82", {}},
        {"a smiley would be Ctrl-A: ignored", "\xE2\x98\xBA", {}},
        {"an emoji", "\xF0\x9F\x98\x80", {}},
        {"a broken character keeps what follows", "\xC3" "A", {'A'}},
        {"a stray continuation byte", "\xA9" "b", {'b'}},
        {"an overlong form", "\xC0\xAF", {}},
        {"a cut character at the end", "\xE2\x96", {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(Decode(decoder, row.bytes)), Hex(row.expected));
    }
    // A character split across two reads.
    decoder.Feed(0xC3, 0);
    EXPECT_FALSE(decoder.HasKey(1'000));
    decoder.Feed(0xA9, 2'000);
    EXPECT_EQ(decoder.TakeKey(2'000), 0x82);
}

TEST(KeyDecoderTest, AFloodOfKeysKeepsTheFirst) {
    KeyDecoder decoder;
    const std::string many(100, 'k');
    const std::vector<KeyCode> keys = Decode(decoder, many + "\033OP");
    EXPECT_EQ(keys.size(), 64U);
    EXPECT_EQ(keys.front(), 'k');
}
