#include "platform/terminal/escape_sequences.h"

#include <array>
#include <optional>

namespace platform {
namespace {

constexpr std::uint8_t Esc = 0x1B;

// The keys of the xterm-style "CSI n ~" sequences, and the VT220 numbering of the Linux
// console and rxvt, where F13..F20 are Shift-F3..Shift-F10.
struct TildeKey {
    TerminalKey key;
    unsigned modifiers;
};
std::optional<TildeKey> TildeKeyOf(int n) {
    switch (n) {
    case 1: case 7: return TildeKey{TerminalKey::Home, 0};
    case 2: return TildeKey{TerminalKey::Insert, 0};
    case 3: return TildeKey{TerminalKey::Delete, 0};
    case 4: case 8: return TildeKey{TerminalKey::End, 0};
    case 5: return TildeKey{TerminalKey::PgUp, 0};
    case 6: return TildeKey{TerminalKey::PgDn, 0};
    case 11: case 12: case 13: case 14: case 15:
        return TildeKey{static_cast<TerminalKey>(n - 11), 0};
    case 17: case 18: case 19: case 20: case 21:
        return TildeKey{static_cast<TerminalKey>(n - 12), 0};
    case 23: return TildeKey{TerminalKey::F11, 0};
    case 24: return TildeKey{TerminalKey::F12, 0};
    case 25: return TildeKey{TerminalKey::F3, ModShift};
    case 26: return TildeKey{TerminalKey::F4, ModShift};
    case 28: return TildeKey{TerminalKey::F5, ModShift};
    case 29: return TildeKey{TerminalKey::F6, ModShift};
    case 31: return TildeKey{TerminalKey::F7, ModShift};
    case 32: return TildeKey{TerminalKey::F8, ModShift};
    case 33: return TildeKey{TerminalKey::F9, ModShift};
    case 34: return TildeKey{TerminalKey::F10, ModShift};
    default: return std::nullopt;
    }
}

// The key of a letter final byte: A..D arrows, H F Home End, P..S F1..F4.
std::optional<TerminalKey> LetterKeyOf(std::uint8_t final) {
    switch (final) {
    case 'A': return TerminalKey::Up;
    case 'B': return TerminalKey::Down;
    case 'C': return TerminalKey::Right;
    case 'D': return TerminalKey::Left;
    case 'H': return TerminalKey::Home;
    case 'F': return TerminalKey::End;
    case 'P': return TerminalKey::F1;
    case 'Q': return TerminalKey::F2;
    case 'R': return TerminalKey::F3;
    case 'S': return TerminalKey::F4;
    default: return std::nullopt;
    }
}

// rxvt's lower-case arrows: a..d Up, Down, Right, Left.
std::optional<TerminalKey> RxvtArrowOf(std::uint8_t final) {
    if (final >= 'a' && final <= 'd') {
        return LetterKeyOf(static_cast<std::uint8_t>(final - 'a' + 'A'));
    }
    return std::nullopt;
}

// xterm's modifier parameter: 1 + bits; absent or 1 means none.
unsigned ModifiersOf(int parameter) {
    return parameter > 1 ? static_cast<unsigned>(parameter - 1) & 0x0F : 0;
}

// What a sequence stands for: a terminal key with modifiers, or else a character.
struct KeyOfSequence {
    std::optional<TerminalKey> key;
    unsigned modifiers = 0;
    KeyCode character = 0;
};

struct Parameters {
    std::array<int, 4> values{};
    int count = 0;
    int At(int i) const { return i < count ? values[static_cast<std::size_t>(i)] : 0; }
};

// The keypad in application mode (SS3 j..y, M, X).
KeyCode KeypadCharacter(std::uint8_t final) {
    if (final == 'M') {
        return KeyEnter;
    }
    if (final == 'X') {
        return '=';
    }
    if (final >= 'j' && final <= 'y') {
        static constexpr char keys[] = "*+,-./0123456789";
        return static_cast<std::uint8_t>(keys[final - 'j']);
    }
    return 0;
}

// The key of "CSI codepoint ; modifiers u", the form of terminals that report every key.
KeyCode CsiUKey(int codepoint, unsigned modifiers) {
    if (codepoint <= 0 || codepoint > 0x7E) {
        return codepoint == 27 ? KeyEsc : codepoint == 13 ? KeyEnter : codepoint == 9 ? KeyTab : 0;
    }
    const auto c = static_cast<std::uint8_t>(codepoint);
    if ((modifiers & (ModAlt | ModMeta)) != 0) {
        return AltCharacterCode(c);
    }
    if ((modifiers & ModCtrl) != 0) {
        if (c >= 'a' && c <= 'z') {
            return static_cast<KeyCode>(c - 'a' + 1);
        }
        if (c >= '@' && c <= '_') {
            return static_cast<KeyCode>(c - '@');
        }
        return 0;
    }
    return c;
}

SequenceMatch KeyMatch(std::size_t length, const KeyOfSequence& found) {
    if (!found.key) {
        return {Outcome::Key, length, found.character};
    }
    return {Outcome::Key, length, PcKeyCode(*found.key, found.modifiers), true, *found.key,
            found.modifiers};
}

constexpr SequenceMatch NeedMore{Outcome::NeedMore, 0, 0};

// The first bytes after the Escape: Esc by itself, Alt with a character, or the CSI or SS3
// introducer, which leaves the rest to the grammar (nullopt).
std::optional<SequenceMatch> MatchEscapeStart(HeldBytes bytes, bool final) {
    if (bytes.count == 1) {
        return final ? SequenceMatch{Outcome::Key, 1, KeyEsc} : NeedMore;
    }
    const std::uint8_t second = bytes.data[1];
    if (second == Esc) {
        return SequenceMatch{Outcome::Key, 1, KeyEsc}; // Esc pressed twice; the second starts anew
    }
    if (second != '[' && second != 'O') {
        if (second >= 0x80) {
            return SequenceMatch{Outcome::Key, 1, KeyEsc}; // Esc, then a character of its own
        }
        return SequenceMatch{Outcome::Key, 2, AltCharacterCode(second)};
    }
    if (bytes.count == 2) {
        // Alt-[ and Alt-Shift-O send what starts a sequence; only time tells them apart.
        return final ? SequenceMatch{Outcome::Key, 2, AltCharacterCode(second)} : NeedMore;
    }
    return std::nullopt;
}

bool IsLinuxConsoleFunctionKey(HeldBytes bytes) {
    return bytes.data[1] == '[' && bytes.data[2] == '[';
}

// The Linux console's F1..F5: ESC [ [ A..E.
SequenceMatch MatchLinuxConsoleFunctionKey(HeldBytes bytes, bool final) {
    if (bytes.count == 3) {
        return final ? SequenceMatch{Outcome::Skip, 3, 0} : NeedMore;
    }
    const std::uint8_t letter = bytes.data[3];
    if (letter >= 'A' && letter <= 'E') {
        return KeyMatch(4, {static_cast<TerminalKey>(letter - 'A')});
    }
    return {Outcome::Skip, 4, 0};
}

// A sequence read up to its final byte: its parameters, and where the final byte stands
// (the count of the bytes when it has not come yet).
struct ControlSequence {
    Parameters parameters;
    // A private marker (mouse reports, answers to queries) or more parameters than any key
    // sends: no key sent it, so it is read whole and dropped.
    bool sentByNoKey = false;
    std::size_t finalIndex = 0;
};

// Parameters (digits, ';' and ':'), intermediate bytes, then one final byte, from the byte
// after the introducer on.
ControlSequence ReadControlSequence(HeldBytes bytes) {
    ControlSequence sequence;
    Parameters& parameters = sequence.parameters;
    bool inNumber = false;
    std::size_t i = 2;
    for (; i < bytes.count; ++i) {
        const std::uint8_t b = bytes.data[i];
        if (b >= '0' && b <= '9') {
            if (!inNumber) {
                if (parameters.count == static_cast<int>(parameters.values.size())) {
                    sequence.sentByNoKey = true;
                } else {
                    ++parameters.count;
                }
                inNumber = true;
            }
            int& value = parameters.values[static_cast<std::size_t>(parameters.count - 1)];
            value = value < 10'000 ? value * 10 + (b - '0') : value;
        } else if (b == ';' || b == ':') {
            if (!inNumber) {
                if (parameters.count < static_cast<int>(parameters.values.size())) {
                    ++parameters.count; // an empty parameter is 0
                }
            }
            inNumber = false;
        } else if (b >= '<' && b <= '?') {
            sequence.sentByNoKey = true;
        } else if (b >= 0x20 && b <= 0x2F &&
                   !(b == '$' && parameters.count > 0 && !sequence.sentByNoKey)) {
            // intermediate bytes; '$' after parameters ends rxvt's Shift keys, but not an
            // answer with a private marker (a mode report ends "$ y")
        } else {
            break;
        }
    }
    sequence.finalIndex = i;
    return sequence;
}

// A sequence whose final byte has not come: wait for it, unless no more bytes will come in
// time or the decoder can hold no more.
SequenceMatch MatchUnfinished(HeldBytes bytes, bool final, std::size_t capacity) {
    if (final || bytes.count >= capacity) {
        return {Outcome::Skip, bytes.count, 0};
    }
    return NeedMore;
}

// SS3 with a letter: F1..F4, the cursor keys (rxvt's lower-case ones with Ctrl), or the
// keypad in application mode.
KeyOfSequence KeyOfSs3(std::uint8_t finalByte, const Parameters& parameters) {
    const unsigned modifiers =
        ModifiersOf(parameters.count > 1 ? parameters.At(1) : parameters.At(0));
    if (auto letterKey = LetterKeyOf(finalByte)) {
        return {letterKey, modifiers};
    }
    if (auto arrow = RxvtArrowOf(finalByte)) {
        return {arrow, ModCtrl};
    }
    KeyOfSequence found;
    found.character = KeypadCharacter(finalByte);
    return found;
}

// "CSI n ~" and rxvt's forms with '^', '$' and '@', which mark the modifiers in the final
// byte.
KeyOfSequence KeyOfCsiNumbered(std::uint8_t finalByte, const Parameters& parameters) {
    const auto tilde = TildeKeyOf(parameters.At(0));
    if (!tilde) {
        return {};
    }
    unsigned modifiers = tilde->modifiers | ModifiersOf(parameters.At(1));
    if (finalByte == '^') {
        modifiers |= ModCtrl;
    } else if (finalByte == '$') {
        modifiers |= ModShift;
    } else if (finalByte == '@') {
        modifiers |= ModCtrl | ModShift;
    }
    return {tilde->key, modifiers};
}

// xterm's letter keys: the cursor keys and Home and End as "CSI A" or with the modifier
// as "CSI 1 ; m A"; F1..F4 only in the second form, since xterm sends them plain as SS3.
// Nothing else is certain: st sends "CSI P" for Delete, and "CSI 2 A" is no key at all.
bool IsXtermLetterKey(std::uint8_t finalByte, const Parameters& parameters) {
    const bool functionKey = finalByte >= 'P' && finalByte <= 'S';
    switch (parameters.count) {
    case 0: return !functionKey;
    case 2: return parameters.At(0) == 1;
    default: return false;
    }
}

KeyOfSequence KeyOfCsi(std::uint8_t finalByte, const Parameters& parameters) {
    switch (finalByte) {
    case '~':
    case '^':
    case '$':
    case '@':
        return KeyOfCsiNumbered(finalByte, parameters);
    case 'Z':
        return {TerminalKey::BackTab, 0};
    case 'u': {
        KeyOfSequence found;
        found.character = CsiUKey(parameters.At(0), ModifiersOf(parameters.At(1)));
        return found;
    }
    default:
        if (auto letterKey = LetterKeyOf(finalByte)) {
            if (!IsXtermLetterKey(finalByte, parameters)) {
                return {};
            }
            return {letterKey, ModifiersOf(parameters.At(1))};
        }
        if (auto arrow = RxvtArrowOf(finalByte)) {
            return {arrow, ModShift};
        }
        return {};
    }
}

} // namespace

SequenceMatch MatchEscapeSequence(HeldBytes bytes, bool final, std::size_t capacity) {
    if (auto start = MatchEscapeStart(bytes, final)) {
        return *start;
    }
    if (IsLinuxConsoleFunctionKey(bytes)) {
        return MatchLinuxConsoleFunctionKey(bytes, final);
    }
    const ControlSequence sequence = ReadControlSequence(bytes);
    if (sequence.finalIndex == bytes.count) {
        return MatchUnfinished(bytes, final, capacity);
    }
    const std::uint8_t introducer = bytes.data[1];
    const std::uint8_t finalByte = bytes.data[sequence.finalIndex];
    if (finalByte < 0x20) {
        // A control byte (another Escape) cuts the sequence short; it starts anew.
        return sequence.finalIndex == 2
                   ? SequenceMatch{Outcome::Key, 2, AltCharacterCode(introducer)}
                   : SequenceMatch{Outcome::Skip, sequence.finalIndex, 0};
    }
    const std::size_t length = sequence.finalIndex + 1;
    if (finalByte < 0x24 || finalByte > 0x7E || sequence.sentByNoKey) {
        return {Outcome::Skip, length, 0};
    }
    return KeyMatch(length, introducer == 'O' ? KeyOfSs3(finalByte, sequence.parameters)
                                              : KeyOfCsi(finalByte, sequence.parameters));
}

} // namespace platform
