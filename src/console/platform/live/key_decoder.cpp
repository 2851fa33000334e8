#include "console/platform/live/key_decoder.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "console/platform/code_page_437.h"

namespace platform::live {
namespace {

constexpr std::uint8_t Esc = 0x1B;

KeyCode Scan(std::uint8_t scanCode) { return ExtendedKey(scanCode); }

int FunctionNumber(TerminalKey key) { return static_cast<int>(key) + 1; }

bool IsFunctionKey(TerminalKey key) {
    return static_cast<int>(key) <= static_cast<int>(TerminalKey::F12);
}

KeyCode FunctionKeyCode(int n, unsigned modifiers) {
    const bool alt = (modifiers & (ModAlt | ModMeta)) != 0;
    const bool ctrl = (modifiers & ModCtrl) != 0;
    const bool shift = (modifiers & ModShift) != 0;
    if (n <= 10) {
        // Second binding: desktops take Alt-F1..F4 (menus, run, close), Ctrl-Shift gives them.
        if (!alt && ctrl && shift && n <= 4) {
            return KeyAltF(n);
        }
        // Second binding: desktop terminals take Shift-F10 for their context menu.
        if (!alt && ctrl && shift && n == 10) {
            return KeyShiftF(10);
        }
        if (alt) {
            return KeyAltF(n);
        }
        if (ctrl) {
            // Second binding: terminals take F10 for their menu, Ctrl-F10 gives it.
            return n == 10 ? KeyF(10) : KeyCtrlF(n);
        }
        return shift ? KeyShiftF(n) : KeyF(n);
    }
    const bool eleven = n == 11;
    if (alt) {
        return Scan(eleven ? scan::AltF11 : scan::AltF12);
    }
    if (ctrl) {
        // Second binding: terminals take F11 for full screen, Ctrl-F11 gives it.
        return Scan(eleven ? scan::F11 : scan::CtrlF12);
    }
    if (shift) {
        return Scan(eleven ? scan::ShiftF11 : scan::ShiftF12);
    }
    // Second binding: desktop terminals take F1 for their help, F12 gives it.
    return eleven ? Scan(scan::F11) : KeyF(1);
}

struct CursorCodes {
    std::uint8_t plain, ctrl, alt;
};

CursorCodes CursorCodesOf(TerminalKey key) {
    switch (key) {
    case TerminalKey::Home: return {scan::Home, scan::CtrlHome, 0x97};
    // Ctrl-Up and Ctrl-Down (8Dh, 91h on the PC) stand in for Ctrl-PgUp and Ctrl-PgDn,
    // which desktop terminals take to switch tabs.
    case TerminalKey::Up: return {scan::Up, scan::CtrlPgUp, 0x98};
    case TerminalKey::PgUp: return {scan::PgUp, scan::CtrlPgUp, 0x99};
    case TerminalKey::Left: return {scan::Left, scan::CtrlLeft, 0x9B};
    case TerminalKey::Right: return {scan::Right, scan::CtrlRight, 0x9D};
    case TerminalKey::End: return {scan::End, scan::CtrlEnd, 0x9F};
    case TerminalKey::Down: return {scan::Down, scan::CtrlPgDn, 0xA0};
    case TerminalKey::PgDn: return {scan::PgDn, scan::CtrlPgDn, 0xA1};
    case TerminalKey::Insert: return {scan::Insert, 0x92, 0xA2};
    case TerminalKey::Delete: return {scan::Delete, 0x93, 0xA3};
    default: return {0, 0, 0};
    }
}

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

KeyCode ByteKey(std::uint8_t byte) {
    if (byte == 0x7F) {
        return KeyBackspace; // most terminals send DEL for Backspace
    }
    if (byte == 0) {
        return Scan(0x03); // Ctrl-@ (Ctrl-2 on the PC)
    }
    return byte;
}

} // namespace

KeyCode PcKeyCode(TerminalKey key, unsigned modifiers) {
    if (IsFunctionKey(key)) {
        return FunctionKeyCode(FunctionNumber(key), modifiers);
    }
    if (key == TerminalKey::BackTab) {
        return Scan(0x0F);
    }
    const CursorCodes codes = CursorCodesOf(key);
    if ((modifiers & (ModAlt | ModMeta)) != 0) {
        return Scan(codes.alt);
    }
    if ((modifiers & ModCtrl) != 0) {
        return Scan(codes.ctrl);
    }
    return Scan(codes.plain); // Shift does not change the PC's grey cursor keys
}

KeyCode AltCharacterCode(std::uint8_t character) {
    // Scan codes of the letter keys in alphabetical order.
    static constexpr std::uint8_t letters[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (character >= 'a' && character <= 'z') {
        return Scan(letters[character - 'a']);
    }
    if (character >= 'A' && character <= 'Z') {
        return Scan(letters[character - 'A']); // Alt wins over Shift, as on the PC
    }
    if (character >= '1' && character <= '9') {
        return Scan(static_cast<std::uint8_t>(scan::Alt1 + character - '1'));
    }
    switch (character) {
    case '0': return Scan(0x81);
    case '-': return Scan(0x82);
    case '=': return Scan(0x83);
    case '[': return Scan(0x1A);
    case ']': return Scan(0x1B);
    case ';': return Scan(0x27);
    case '\'': return Scan(0x28);
    case '`': return Scan(0x29);
    case '\\': return Scan(0x2B);
    case ',': return Scan(0x33);
    case '.': return Scan(0x34);
    case '/': return Scan(0x35);
    case 0x7F: case 0x08: return Scan(0x0E); // Alt-Backspace
    case 0x0D: return Scan(0x1C);             // Alt-Enter
    default: return 0;
    }
}

void KeyDecoder::LoadTerminfo(const CapabilityLookup& lookup) {
    bindings_.clear();
    auto add = [&](const char* name, const Binding& binding) {
        const char* sequence = lookup(name);
        // Only escape sequences: single bytes (kbs as DEL or ^H) decode by themselves.
        if (sequence != nullptr && sequence[0] == Esc && sequence[1] != '\0' &&
            binding.key != 0 && std::strlen(sequence) < HeldCapacity) {
            bindings_.push_back(binding);
            bindings_.back().sequence = sequence;
        }
    };
    auto addKey = [&](const char* name, TerminalKey key, unsigned modifiers) {
        add(name, {{}, PcKeyCode(key, modifiers), true, key, modifiers});
    };

    char name[8];
    for (int n = 1; n <= 12; ++n) {
        std::snprintf(name, sizeof name, "kf%d", n);
        addKey(name, static_cast<TerminalKey>(n - 1), 0);
    }
    // xterm numbers the modified function keys in blocks of twelve: kf13-24 Shift, kf25-36
    // Ctrl, kf37-48 Ctrl-Shift, kf49-60 Alt, kf61-63 Alt-Shift. The VT220 numbering of the
    // Linux console instead gives F13..F20 (plain sequences) to Shift-F3..Shift-F10.
    const char* f13 = lookup("kf13");
    const bool xtermNumbering = f13 == nullptr || std::strchr(f13, ';') != nullptr;
    if (xtermNumbering) {
        static constexpr unsigned blocks[] = {ModShift, ModCtrl, ModCtrl | ModShift, ModAlt,
                                              ModAlt | ModShift};
        for (int n = 13; n <= 63; ++n) {
            std::snprintf(name, sizeof name, "kf%d", n);
            addKey(name, static_cast<TerminalKey>((n - 13) % 12),
                   blocks[static_cast<std::size_t>((n - 13) / 12)]);
        }
    } else {
        for (int n = 13; n <= 20; ++n) {
            std::snprintf(name, sizeof name, "kf%d", n);
            addKey(name, static_cast<TerminalKey>(n - 11), ModShift);
        }
    }

    struct Named {
        const char* name;
        TerminalKey key;
        unsigned modifiers;
    };
    static constexpr Named plain[] = {
        {"kcuu1", TerminalKey::Up, 0},       {"kcud1", TerminalKey::Down, 0},
        {"kcub1", TerminalKey::Left, 0},     {"kcuf1", TerminalKey::Right, 0},
        {"khome", TerminalKey::Home, 0},     {"kend", TerminalKey::End, 0},
        {"kpp", TerminalKey::PgUp, 0},       {"knp", TerminalKey::PgDn, 0},
        {"kich1", TerminalKey::Insert, 0},   {"kdch1", TerminalKey::Delete, 0},
        {"kcbt", TerminalKey::BackTab, 0},   {"kri", TerminalKey::Up, ModShift},
        {"kind", TerminalKey::Down, ModShift},
    };
    for (const Named& entry : plain) {
        addKey(entry.name, entry.key, entry.modifiers);
    }
    add("kent", {{}, KeyEnter});

    // The modified cursor keys: kLFT (Shift), kLFT3 (Alt) .. kLFT7 (Ctrl-Alt).
    static constexpr Named modified[] = {
        {"kUP", TerminalKey::Up, 0},       {"kDN", TerminalKey::Down, 0},
        {"kLFT", TerminalKey::Left, 0},    {"kRIT", TerminalKey::Right, 0},
        {"kHOM", TerminalKey::Home, 0},    {"kEND", TerminalKey::End, 0},
        {"kPRV", TerminalKey::PgUp, 0},    {"kNXT", TerminalKey::PgDn, 0},
        {"kIC", TerminalKey::Insert, 0},   {"kDC", TerminalKey::Delete, 0},
    };
    for (const Named& entry : modified) {
        addKey(entry.name, entry.key, ModShift);
        for (int suffix = 3; suffix <= 7; ++suffix) {
            std::snprintf(name, sizeof name, "%s%d", entry.name, suffix);
            addKey(name, entry.key, static_cast<unsigned>(suffix - 1));
        }
    }
}

void KeyDecoder::Feed(std::uint8_t byte, std::int64_t nowMicros) {
    // Old bytes are decided before the new one can join them: with an Escape held since 0, a [ at
    // 30000 is past the limit of 25000 and no longer continues it.
    ResolveTimeout(nowMicros);
    // A full buffer is decided as it stands, since the write below has no bounds check of its own.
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
    // The tail wraps around: with the head at 62 and 5 keys queued, the new key goes to slot 67 %
    // 64 = 3.
    queue_[(queueHead_ + queueCount_) % QueueCapacity] = key;
    ++queueCount_;
}

void KeyDecoder::DropHeld(std::size_t count) {
    if (count >= heldCount_) {
        heldCount_ = 0;
        return;
    }
    std::memmove(held_.data(), held_.data() + count, heldCount_ - count);
    heldCount_ -= count;
}

// Any outcome but NeedMore has to carry a length of at least 1, or this loop would never end.
void KeyDecoder::Decode(bool final) {
    while (heldCount_ > 0) {
        const Match match = MatchHeld(final);
        if (match.outcome == Outcome::NeedMore) {
            return;
        }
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

KeyDecoder::Match KeyDecoder::MatchSequence(HeldBytes bytes, bool final) const {
    bool isPrefix = false;
    const Match bound = MatchBinding(bytes, isPrefix);
    if (bound.outcome == Outcome::Key && (!isPrefix || final)) {
        return bound;
    }
    if (isPrefix && !final) {
        return {Outcome::NeedMore, 0, 0};
    }
    return MatchEscape(bytes, final);
}

// ESC ESC ...: the second Escape starts a sequence of its own; when that is a function or
// cursor key, the first one is Alt with it (rxvt), else the first is Esc pressed by itself.
KeyDecoder::Match KeyDecoder::MatchAltSequence(bool final) const {
    const Match inner = MatchSequence({held_.data() + 1, heldCount_ - 1}, final);
    if (inner.outcome == Outcome::NeedMore) {
        return inner;
    }
    // For ESC ESC [11~ the inner match is F1 with 5 bytes, so 6 are consumed.
    if (inner.outcome == Outcome::Key && inner.isTerminalKey &&
        inner.terminalKey != TerminalKey::BackTab) {
        const unsigned modifiers = inner.modifiers | ModAlt;
        return {Outcome::Key, inner.length + 1, PcKeyCode(inner.terminalKey, modifiers), true,
                inner.terminalKey, modifiers};
    }
    // Only the first Escape is consumed; what follows it stays held and is decided in the next
    // round of Decode.
    return {Outcome::Key, 1, KeyEsc};
}

KeyDecoder::Match KeyDecoder::MatchBinding(HeldBytes bytes, bool& isPrefix) const {
    Match best{Outcome::Skip, 0, 0};
    for (const Binding& binding : bindings_) {
        const std::size_t length = binding.sequence.size();
        if (length <= bytes.count) {
            if (length > best.length &&
                std::memcmp(binding.sequence.data(), bytes.data, length) == 0) {
                best = {Outcome::Key, length, binding.key, binding.isTerminalKey,
                        binding.terminalKey, binding.modifiers};
            }
        } else if (std::memcmp(binding.sequence.data(), bytes.data, bytes.count) == 0) {
            isPrefix = true;
        }
    }
    return best;
}

KeyDecoder::Match KeyDecoder::MatchEscape(HeldBytes bytes, bool final) const {
    const Match needMore{Outcome::NeedMore, 0, 0};
    const std::uint8_t* held = bytes.data;
    const std::size_t count = bytes.count;
    if (count == 1) {
        return final ? Match{Outcome::Key, 1, KeyEsc} : needMore;
    }
    const std::uint8_t second = held[1];
    if (second == Esc) {
        return {Outcome::Key, 1, KeyEsc}; // Esc pressed twice; the second starts anew
    }
    if (second != '[' && second != 'O') {
        if (second >= 0x80) {
            return {Outcome::Key, 1, KeyEsc}; // Esc, then a character of its own
        }
        return {Outcome::Key, 2, AltCharacterCode(second)};
    }
    if (count == 2) {
        // Alt-[ and Alt-Shift-O send what starts a sequence; only time tells them apart.
        return final ? Match{Outcome::Key, 2, AltCharacterCode(second)} : needMore;
    }

    auto keyMatch = [](std::size_t length, const KeyOfSequence& found) {
        if (!found.key) {
            return Match{Outcome::Key, length, found.character};
        }
        return Match{Outcome::Key, length, PcKeyCode(*found.key, found.modifiers), true,
                     *found.key, found.modifiers};
    };

    std::size_t i = 2;
    if (second == '[' && held[2] == '[') {
        // The Linux console's F1..F5: ESC [ [ A..E.
        if (count == 3) {
            return final ? Match{Outcome::Skip, 3, 0} : needMore;
        }
        const std::uint8_t letter = held[3];
        if (letter >= 'A' && letter <= 'E') {
            return keyMatch(4, {static_cast<TerminalKey>(letter - 'A')});
        }
        return {Outcome::Skip, 4, 0};
    }

    // Parameters (digits and ';'), then one final byte. A private marker (mouse reports,
    // answers to queries) makes the sequence one we read and drop.
    Parameters parameters;
    bool privateMarker = false;
    bool inNumber = false;
    for (; i < count; ++i) {
        const std::uint8_t b = held[i];
        if (b >= '0' && b <= '9') {
            if (!inNumber) {
                if (parameters.count == static_cast<int>(parameters.values.size())) {
                    privateMarker = true;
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
            privateMarker = true;
        } else if (b >= 0x20 && b <= 0x2F && !(b == '$' && parameters.count > 0)) {
            // intermediate bytes
        } else {
            break;
        }
    }
    if (i == count) {
        if (final || count >= HeldCapacity) {
            return {Outcome::Skip, count, 0};
        }
        return needMore;
    }
    const std::uint8_t finalByte = held[i];
    if (finalByte < 0x20) {
        // A control byte (another Escape) cuts the sequence short; it starts anew.
        return i == 2 ? Match{Outcome::Key, 2, AltCharacterCode(second)} : Match{Outcome::Skip, i, 0};
    }
    const std::size_t length = i + 1;
    if (finalByte < 0x24 || finalByte > 0x7E || privateMarker) {
        return {Outcome::Skip, length, 0};
    }

    KeyOfSequence found;
    if (second == 'O') {
        const unsigned modifiers = ModifiersOf(parameters.count > 1 ? parameters.At(1)
                                                                    : parameters.At(0));
        if (auto letterKey = LetterKeyOf(finalByte)) {
            found = {letterKey, modifiers};
        } else if (auto arrow = RxvtArrowOf(finalByte)) {
            found = {arrow, ModCtrl};
        } else {
            found.character = KeypadCharacter(finalByte);
        }
        return keyMatch(length, found);
    }

    switch (finalByte) {
    case '~':
    case '^':
    case '$':
    case '@':
        if (auto tilde = TildeKeyOf(parameters.At(0))) {
            unsigned modifiers = tilde->modifiers | ModifiersOf(parameters.At(1));
            // rxvt marks the modifiers in the final byte.
            if (finalByte == '^') {
                modifiers |= ModCtrl;
            } else if (finalByte == '$') {
                modifiers |= ModShift;
            } else if (finalByte == '@') {
                modifiers |= ModCtrl | ModShift;
            }
            found = {tilde->key, modifiers};
        }
        break;
    case 'Z':
        found = {TerminalKey::BackTab, 0};
        break;
    case 'u':
        found.character = CsiUKey(parameters.At(0), ModifiersOf(parameters.At(1)));
        break;
    default:
        if (auto letterKey = LetterKeyOf(finalByte)) {
            found = {letterKey, ModifiersOf(parameters.At(1))};
        } else if (auto arrow = RxvtArrowOf(finalByte)) {
            found = {arrow, ModShift};
        }
        break;
    }
    return keyMatch(length, found);
}

KeyDecoder::Match KeyDecoder::MatchUtf8(bool final) const {
    const std::uint8_t lead = held_[0];
    std::size_t length = 0;
    char32_t codepoint = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codepoint = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codepoint = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codepoint = lead & 0x07u, smallest = 0x10000;
    } else {
        return {Outcome::Skip, 1, 0}; // not a lead byte
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3 and gives (3 << 6) | 0x29 = 0xE9,
    // an é. In C3 41 the second byte does not fit, so only C3 is dropped and the A is still
    // decoded as a key.
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= heldCount_) {
            return final ? Match{Outcome::Skip, heldCount_, 0} : Match{Outcome::NeedMore, 0, 0};
        }
        const std::uint8_t b = held_[i];
        if ((b & 0xC0) != 0x80) {
            return {Outcome::Skip, i, 0}; // a broken character: drop what came of it
        }
        codepoint = (codepoint << 6) | (b & 0x3Fu);
    }
    // Refuses values written in more bytes than they need, e.g. E0 80 80, which gives 0 where
    // three bytes have to reach 0x800.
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

} // namespace platform::live
