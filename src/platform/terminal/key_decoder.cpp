/*
 * Turns terminal bytes into key codes in two stages: bytes wait in a small buffer until they can
 * be decided, and the keys they give wait in a ring queue for TakeKey. The first held byte picks
 * the matcher: Escape goes to the bindings and then the grammar, 80h and above to UTF-8, the rest
 * to ByteKey. The matchers change nothing; Decode alone acts on their verdict, queueing the key
 * and dropping its bytes. Time enters only through the callers' nowMicros, and once the timeout
 * has passed, matching runs with final set, which leaves nothing undecided.
 */
#include "platform/terminal/key_decoder.h"

#include <cstring>
#include <optional>

#include "platform/terminal/code_page_437.h"

namespace platform {
namespace {

constexpr std::uint8_t Esc = 0x1B;

KeyCode ByteKey(std::uint8_t byte) {
    if (byte == 0x7F) {
        return KeyBackspace; // most terminals send DEL for Backspace
    }
    if (byte == 0x0A) {
        return KeyEnter; // keypad Enter as alacritty and tmux send it
    }
    // A plain 0 would be lost, since Decode takes key 0 to mean that the bytes gave no key.
    if (byte == 0) {
        return ExtendedKey(0x03); // Ctrl-@ (Ctrl-2 on the PC)
    }
    return byte;
}

} // namespace

void KeyDecoder::LoadTerminfo(const CapabilityLookup& lookup, const char* terminalName) {
    // The assignment discards the bindings of an earlier call; held bytes and queued keys stay as
    // they are.
    bindings_ = BindingsFromTerminfo(lookup, HeldCapacity);
    const std::vector<Binding> beyond = BindingsBeyondTerminfo(terminalName);
    bindings_.insert(bindings_.end(), beyond.begin(), beyond.end());
}

void KeyDecoder::Feed(std::uint8_t byte, std::int64_t nowMicros) {
    // Old bytes are settled before the new one joins them. With Escape at 0, a '[' at 24,999 may
    // still continue its sequence, but at 25,000 the Escape has already become Esc and '[' is a
    // character.
    ResolveTimeout(nowMicros);
    // A final Decode empties the buffer, so the write below always has a slot.
    if (heldCount_ == HeldCapacity) {
        Decode(true);
    }
    held_[heldCount_++] = byte;
    lastByteMicros_ = nowMicros;
    Decode(false);
}

void KeyDecoder::Feed(const std::uint8_t* bytes, std::size_t count, std::int64_t nowMicros) {
    for (std::size_t i = 0; i < count; ++i) {
        Feed(bytes[i], nowMicros);
    }
}

bool KeyDecoder::HasKey(std::int64_t nowMicros) {
    ResolveTimeout(nowMicros);
    return queueCount_ > 0;
}

KeyCode KeyDecoder::TakeKey(std::int64_t nowMicros) {
    if (!HasKey(nowMicros)) {
        return 0;
    }
    const KeyCode key = queue_[queueHead_];
    queueHead_ = (queueHead_ + 1) % QueueCapacity;
    --queueCount_;
    return key;
}

std::int64_t KeyDecoder::DeadlineMicros() const {
    // The wait counts from the last byte held, not the first, so each byte of a slow sequence
    // extends it.
    return heldCount_ > 0 ? lastByteMicros_ + EscapeTimeoutMicros : -1;
}

void KeyDecoder::Clear() {
    heldCount_ = 0;
    queueHead_ = 0;
    queueCount_ = 0;
}

void KeyDecoder::ResolveTimeout(std::int64_t nowMicros) {
    if (heldCount_ > 0 && nowMicros - lastByteMicros_ >= EscapeTimeoutMicros) {
        Decode(true);
    }
}

void KeyDecoder::Emit(KeyCode key) {
    if (queueCount_ == QueueCapacity) {
        return; // a flood of keys nobody reads: the newest are dropped
    }
    // The slot wraps round the array: with the head at 62 and three keys queued, the next key goes
    // to slot 65 % 64 = 1.
    queue_[(queueHead_ + queueCount_) % QueueCapacity] = key;
    ++queueCount_;
}

void KeyDecoder::DropHeld(std::size_t count) {
    if (count >= heldCount_) {
        heldCount_ = 0;
        return;
    }
    // The two ranges can overlap, hence memmove. The bytes kept move to the front, where the next
    // match starts.
    std::memmove(held_.data(), held_.data() + count, heldCount_ - count);
    heldCount_ -= count;
}

void KeyDecoder::Decode(bool final) {
    // One byte can settle several keys: after ESC ESC, an 'x' that no binding claims gives Esc on
    // the first pass and Alt-x on the second.
    while (heldCount_ > 0) {
        const Match match = MatchHeld(final);
        if (match.outcome == Outcome::NeedMore) {
            return;
        }
        // Key 0 is a sequence that was recognised but names no key, such as ESC [ 2 A; its bytes
        // are still dropped.
        if (match.outcome == Outcome::Key && match.key != 0) {
            Emit(match.key);
        }
        DropHeld(match.length);
    }
}

KeyDecoder::Match KeyDecoder::MatchHeld(bool final) const {
    const std::uint8_t first = held_[0];
    if (first == Esc) {
        if (heldCount_ >= 2 && held_[1] == Esc) {
            return MatchAltSequence(final);
        }
        return MatchSequence({held_.data(), heldCount_}, final);
    }
    if (first >= 0x80) {
        return MatchUtf8(final);
    }
    return {Outcome::Key, 1, ByteKey(first)};
}

// The terminal description's bindings first, then the grammar.
KeyDecoder::Match KeyDecoder::MatchSequence(HeldBytes bytes, bool final) const {
    const BindingSearch bound = FindBinding(bindings_, bytes.data, bytes.count);
    // This test stands before the longest match, so a short binding does not win while a longer
    // one may still arrive. Once final is set, the longest match so far is taken and the bytes
    // after it stay held.
    if (bound.isPrefix && !final) {
        return {Outcome::NeedMore, 0, 0};
    }
    if (bound.longest != nullptr) {
        const Binding& binding = *bound.longest;
        return {Outcome::Key, binding.sequence.size(), binding.key, binding.isTerminalKey,
                binding.terminalKey, binding.modifiers};
    }
    return MatchEscapeSequence(bytes, final, HeldCapacity);
}

// ESC ESC ...: the second Escape starts a sequence of its own; when that is a function or
// cursor key, the first one is Alt with it (rxvt), else the first is Esc pressed by itself.
KeyDecoder::Match KeyDecoder::MatchAltSequence(bool final) const {
    // The match starts at the second Escape, so its length lacks the first: ESC [11~ is five bytes
    // for F1, and the result takes six for Alt-F1. In the fallback only the first Escape is
    // consumed, and the rest is matched again on the next pass.
    const Match inner = MatchSequence({held_.data() + 1, heldCount_ - 1}, final);
    if (inner.outcome == Outcome::NeedMore) {
        return inner;
    }
    if (inner.outcome == Outcome::Key && inner.isTerminalKey &&
        inner.terminalKey != TerminalKey::BackTab) {
        const unsigned modifiers = inner.modifiers | ModAlt;
        return {Outcome::Key, inner.length + 1, PcKeyCode(inner.terminalKey, modifiers), true,
                inner.terminalKey, modifiers};
    }
    return {Outcome::Key, 1, KeyEsc};
}

KeyDecoder::Match KeyDecoder::MatchUtf8(bool final) const {
    const std::uint8_t lead = held_[0];
    std::size_t length = 0;
    char32_t codepoint = 0;
    char32_t smallest = 0;
    // C0h, C1h and F5h upwards are refused here because they can only begin overlong forms or
    // values past 10FFFFh. As an example of the decoding, C3h A9h gives 3 << 6 | 29h = E9h, which
    // is é, byte 82h in code page 437.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codepoint = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codepoint = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codepoint = lead & 0x07u, smallest = 0x10000;
    } else {
        return {Outcome::Skip, 1, 0}; // not a lead byte
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= heldCount_) {
            return final ? Match{Outcome::Skip, heldCount_, 0} : Match{Outcome::NeedMore, 0, 0};
        }
        const std::uint8_t b = held_[i];
        // The byte that breaks the character is not counted, so it is matched afresh: C3h followed
        // by 'A' drops C3h and still gives A.
        if ((b & 0xC0) != 0x80) {
            return {Outcome::Skip, i, 0}; // a broken character: drop what came of it
        }
        codepoint = (codepoint << 6) | (b & 0x3Fu);
    }
    // Catches overlong forms that a valid lead byte lets through, such as E0h 80h 80h, which
    // decodes to 0.
    if (codepoint < smallest || codepoint > 0x10FFFF) {
        return {Outcome::Skip, length, 0};
    }
    // Only the upper half: the lower half of code page 437 comes as ASCII (a typed "☺"
    // must not become Ctrl-A).
    const std::optional<std::uint8_t> byte = UnicodeToCp437(codepoint);
    if (!byte || *byte < 0x80) {
        return {Outcome::Skip, length, 0};
    }
    return {Outcome::Key, length, *byte};
}

} // namespace platform
