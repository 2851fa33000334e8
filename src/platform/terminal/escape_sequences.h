#pragma once
// The grammar of the escape sequences that terminals send for their keys beyond what their
// descriptions list: CSI and SS3 with xterm's modifier parameter, the VT220 numbering of the
// Linux console and rxvt with rxvt's modifier final bytes, and Escape before a character for
// Alt. The key decoder asks it about the bytes it holds once no terminfo binding took them.

#include <cstddef>
#include <cstdint>

#include "platform/terminal/terminal_keys.h"

namespace platform {

// What the held bytes are: a key (or nothing, key 0) of so many bytes, bytes that no key sends
// and are dropped, or the start of a sequence that needs more bytes to be decided.
enum class Outcome { Key, Skip, NeedMore };
struct SequenceMatch {
    Outcome outcome = Outcome::Skip;
    std::size_t length = 1;
    KeyCode key = 0;
    bool isTerminalKey = false; // key is terminalKey with modifiers
    TerminalKey terminalKey = TerminalKey::F1;
    unsigned modifiers = 0;
};

// Bytes held by the decoder from an offset on.
struct HeldBytes {
    const std::uint8_t* data;
    std::size_t count;
};

// Decides the bytes that start with Escape. final: no more bytes will come in time, so the
// bytes must be decided as they are. capacity: the most bytes the decoder holds; a sequence
// that long and still open is dropped.
SequenceMatch MatchEscapeSequence(HeldBytes bytes, bool final, std::size_t capacity);

} // namespace platform
