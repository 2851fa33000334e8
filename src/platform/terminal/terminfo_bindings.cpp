#include "platform/terminal/terminfo_bindings.h"

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint8_t Esc = 0x1B;

} // namespace

std::vector<Binding> BindingsFromTerminfo(const CapabilityLookup& lookup, std::size_t maxLength) {
    std::vector<Binding> bindings;
    auto add = [&](const char* name, const Binding& binding) {
        const char* sequence = lookup(name);
        // Only escape sequences: single bytes (kbs as DEL or ^H) decode by themselves.
        if (sequence != nullptr && sequence[0] == Esc && sequence[1] != '\0' &&
            binding.key != 0 && std::strlen(sequence) < maxLength) {
            bindings.push_back(binding);
            bindings.back().sequence = sequence;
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
    return bindings;
}

namespace {

// st's keys in numeric keypad mode, where its description gives those of application mode.
// They are the terminal's own editing functions: ESC [ P is "delete character", not F1.
// Alt changes none of them; Ctrl-Home sends what Home sends.
struct FixedKey {
    const char* sequence;
    TerminalKey key;
    unsigned modifiers;
};
constexpr FixedKey StKeys[] = {
    {"\033[P", TerminalKey::Delete, 0},       {"\033[2K", TerminalKey::Delete, ModShift},
    {"\033[M", TerminalKey::Delete, ModCtrl}, {"\033[4h", TerminalKey::Insert, 0},
    {"\033[4l", TerminalKey::Insert, ModShift}, {"\033[L", TerminalKey::Insert, ModCtrl},
    {"\033[J", TerminalKey::End, ModCtrl},    {"\033[K", TerminalKey::End, ModShift},
    {"\033[2J", TerminalKey::Home, ModShift},
};

// st names its descriptions "st", "st-256color", "st-meta" and so on.
bool IsSt(const char* name) {
    return std::strcmp(name, "st") == 0 || std::strncmp(name, "st-", 3) == 0;
}

} // namespace

std::vector<Binding> BindingsBeyondTerminfo(const char* terminalName) {
    std::vector<Binding> bindings;
    if (terminalName == nullptr || !IsSt(terminalName)) {
        return bindings;
    }
    for (const FixedKey& fixed : StKeys) {
        bindings.push_back({fixed.sequence, PcKeyCode(fixed.key, fixed.modifiers), true,
                            fixed.key, fixed.modifiers});
    }
    return bindings;
}

BindingSearch FindBinding(const std::vector<Binding>& bindings, const std::uint8_t* bytes,
                          std::size_t count) {
    BindingSearch search;
    for (const Binding& binding : bindings) {
        const std::size_t length = binding.sequence.size();
        if (length <= count) {
            const bool longer = search.longest == nullptr ||
                                length > search.longest->sequence.size();
            if (longer && std::memcmp(binding.sequence.data(), bytes, length) == 0) {
                search.longest = &binding;
            }
        } else if (std::memcmp(binding.sequence.data(), bytes, count) == 0) {
            search.isPrefix = true;
        }
    }
    return search;
}

} // namespace platform
