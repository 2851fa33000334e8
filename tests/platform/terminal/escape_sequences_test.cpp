// The grammar of the escape sequences on its own, without a terminal description: xterm's
// modifier parameter with each of its bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "platform/terminal/escape_sequences.h"
#include "shared/key_code.h"

using platform::HeldBytes;
using platform::MatchEscapeSequence;
using platform::Outcome;
using platform::SequenceMatch;

namespace {

SequenceMatch Match(std::string_view bytes) {
    return MatchEscapeSequence(
        HeldBytes{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, true, 16);
}

} // namespace

TEST(EscapeSequencesTest, EveryBitOfTheModifierParameterCounts) {
    // The parameter is 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8; Meta is taken as Alt.
    struct Row {
        const char* name;
        const char* bytes;
        KeyCode key;
    };
    const Row rows[] = {
        {"F5", "\033[15~", ExtendedKey(0x3F)},
        {"Shift-F5", "\033[15;2~", ExtendedKey(0x58)},
        {"Alt-F5", "\033[15;3~", ExtendedKey(0x6C)},
        {"Ctrl-F5", "\033[15;5~", ExtendedKey(0x62)},
        {"Meta-F5", "\033[15;9~", ExtendedKey(0x6C)},
        {"Meta-F6", "\033[17;9~", ExtendedKey(0x6D)},
        {"Meta-a as CSI u", "\033[97;9u", ExtendedKey(0x1E)},
        {"Alt-a as CSI u", "\033[97;3u", ExtendedKey(0x1E)},
        {"a as CSI u", "\033[97;1u", 'a'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SequenceMatch match = Match(row.bytes);
        EXPECT_EQ(match.outcome, Outcome::Key);
        EXPECT_EQ(match.length, std::string_view(row.bytes).size());
        EXPECT_EQ(match.key, row.key);
    }
}
