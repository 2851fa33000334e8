#pragma once
// Turns the bytes a terminal sends into PC key codes. The decoder is pure: it is fed bytes
// with the monotonic time they arrived at and asked for keys with the time of asking, so a
// test can put an Escape right at the edge of its timeout without sleeping.
//
// Sequences come from two sources. The terminal description (terminfo) names the strings of
// its keys by capability; those are read once through a lookup function, with the sequences
// the terminal of that name is known to send beyond them (st's), and win over everything
// else. Behind them stands a grammar of the sequences that xterm, the VT220, the
// Linux console, rxvt and tmux send (CSI and SS3 with xterm's modifier parameter), because a
// description often lists fewer keys than its terminal sends: under TERM=xterm-256color inside
// tmux, Home and End arrive as ESC [1~ and ESC [4~, which that description does not know.
//
// An Escape that comes with the whole sequence of a function or cursor key (in one read or
// within the Escape timeout) is that key with Alt: rxvt sends Alt-F1 as ESC ESC [11~.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/terminal/escape_sequences.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminfo_bindings.h"
#include "shared/key_code.h"

namespace platform {

class KeyDecoder {
public:
    // An Escape followed within this time by another byte starts a sequence or means Alt.
    static constexpr std::int64_t EscapeTimeoutMicros = 25'000;

    // Takes the key strings of a terminal description and the sequences the terminal of
    // that name sends beyond them; without it only the grammar applies.
    void LoadTerminfo(const CapabilityLookup& lookup, const char* terminalName = nullptr);
    // The sequences taken from the description and the keys they give.
    const std::vector<Binding>& TerminfoBindings() const { return bindings_; }

    void Feed(std::uint8_t byte, std::int64_t nowMicros);
    void Feed(const std::uint8_t* bytes, std::size_t count, std::int64_t nowMicros);

    // True when a key can be taken at nowMicros (a lone Escape counts once its time is up).
    bool HasKey(std::int64_t nowMicros);
    // The next key, or 0 when there is none yet.
    KeyCode TakeKey(std::int64_t nowMicros);
    // When undecided bytes are held: the time at which they will be decided; else -1.
    std::int64_t DeadlineMicros() const;

    // Forgets held bytes and keys (not the bindings).
    void Clear();

    // How many bytes may be fed without a key being lost: every byte gives at most one key,
    // and bytes held undecided may each become one too.
    std::size_t Room() const {
        const std::size_t used = queueCount_ + heldCount_;
        return used < QueueCapacity ? QueueCapacity - used : 0;
    }

private:
    using Match = SequenceMatch;

    Match MatchHeld(bool final) const;
    Match MatchSequence(HeldBytes bytes, bool final) const;
    Match MatchAltSequence(bool final) const;
    Match MatchUtf8(bool final) const;
    void Decode(bool final);
    void ResolveTimeout(std::int64_t nowMicros);
    void Emit(KeyCode key);
    void DropHeld(std::size_t count);

    std::vector<Binding> bindings_;

    static constexpr std::size_t HeldCapacity = 32;
    std::array<std::uint8_t, HeldCapacity> held_{};
    std::size_t heldCount_ = 0;
    std::int64_t lastByteMicros_ = 0;

    static constexpr std::size_t QueueCapacity = 64;
    std::array<KeyCode, QueueCapacity> queue_{};
    std::size_t queueHead_ = 0;
    std::size_t queueCount_ = 0;
};

} // namespace platform
