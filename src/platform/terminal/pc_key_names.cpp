/*
 * Turns PC key codes into readable names, with no allocation and no state that changes between
 * calls. An extended key is looked up by scan code in a table built at compile time; other codes
 * go through a list of special cases, then a formula for control codes, and what remains is a
 * character that names itself. The label starts from that name and appends the code in
 * hexadecimal. Two constant lists, of second bindings and of table keys, are handed out as spans
 * over static arrays.
 */
#include "platform/terminal/pc_key_names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// Names of the extended keys by scan code; empty where the PC gives no such code.
constexpr std::array<std::string_view, 256> ExtendedNames = [] {
    std::array<std::string_view, 256> names{};
    names[0x01] = "Alt-Esc";
    names[0x03] = "Ctrl-2";
    names[0x0E] = "Alt-Backspace";
    names[0x0F] = "Shift-Tab";
    constexpr std::string_view topRow[] = {"Alt-Q", "Alt-W", "Alt-E", "Alt-R", "Alt-T",
                                           "Alt-Y", "Alt-U", "Alt-I", "Alt-O", "Alt-P"};
    // The letter rows have consecutive scan codes, so the order of each list fixes its codes:
    // Alt-Q is 0x10 and Alt-P is 0x19.
    for (std::size_t i = 0; i < 10; ++i) {
        names[0x10 + i] = topRow[i];
    }
    names[0x1A] = "Alt-[";
    names[0x1B] = "Alt-]";
    names[0x1C] = "Alt-Enter";
    constexpr std::string_view homeRow[] = {"Alt-A", "Alt-S", "Alt-D", "Alt-F", "Alt-G",
                                            "Alt-H", "Alt-J", "Alt-K", "Alt-L"};
    for (std::size_t i = 0; i < 9; ++i) {
        names[0x1E + i] = homeRow[i];
    }
    names[0x27] = "Alt-;";
    names[0x28] = "Alt-'";
    names[0x29] = "Alt-`";
    names[0x2B] = "Alt-\\";
    constexpr std::string_view bottomRow[] = {"Alt-Z", "Alt-X", "Alt-C", "Alt-V",
                                              "Alt-B", "Alt-N", "Alt-M"};
    for (std::size_t i = 0; i < 7; ++i) {
        names[0x2C + i] = bottomRow[i];
    }
    names[0x33] = "Alt-,";
    names[0x34] = "Alt-.";
    names[0x35] = "Alt-/";
    constexpr std::string_view f[] = {"F1", "F2", "F3", "F4", "F5",
                                      "F6", "F7", "F8", "F9", "F10"};
    constexpr std::string_view shiftF[] = {"Shift-F1", "Shift-F2", "Shift-F3", "Shift-F4",
                                           "Shift-F5", "Shift-F6", "Shift-F7", "Shift-F8",
                                           "Shift-F9", "Shift-F10"};
    constexpr std::string_view ctrlF[] = {"Ctrl-F1", "Ctrl-F2", "Ctrl-F3", "Ctrl-F4",
                                          "Ctrl-F5", "Ctrl-F6", "Ctrl-F7", "Ctrl-F8",
                                          "Ctrl-F9", "Ctrl-F10"};
    constexpr std::string_view altF[] = {"Alt-F1", "Alt-F2", "Alt-F3", "Alt-F4",
                                         "Alt-F5", "Alt-F6", "Alt-F7", "Alt-F8",
                                         "Alt-F9", "Alt-F10"};
    // Four separate runs of ten: plain from 0x3B to 0x44, Shift from 0x54, Ctrl from 0x5E and Alt
    // from 0x68 to 0x71. F11 and F12 lie outside these runs and are set one by one from 0x85.
    for (std::size_t i = 0; i < 10; ++i) {
        names[0x3B + i] = f[i];
        names[0x54 + i] = shiftF[i];
        names[0x5E + i] = ctrlF[i];
        names[0x68 + i] = altF[i];
    }
    names[0x47] = "Home";
    names[0x48] = "Up";
    names[0x49] = "PgUp";
    names[0x4B] = "Left";
    names[0x4D] = "Right";
    names[0x4F] = "End";
    names[0x50] = "Down";
    names[0x51] = "PgDn";
    names[0x52] = "Insert";
    names[0x53] = "Delete";
    names[0x73] = "Ctrl-Left";
    names[0x74] = "Ctrl-Right";
    names[0x75] = "Ctrl-End";
    names[0x76] = "Ctrl-PgDn";
    names[0x77] = "Ctrl-Home";
    constexpr std::string_view altDigits[] = {"Alt-1", "Alt-2", "Alt-3", "Alt-4", "Alt-5",
                                              "Alt-6", "Alt-7", "Alt-8", "Alt-9", "Alt-0"};
    // Alt-0 comes last, as on the digit row: Alt-1 is 0x78, Alt-9 is 0x80 and Alt-0 is 0x81.
    for (std::size_t i = 0; i < 10; ++i) {
        names[0x78 + i] = altDigits[i];
    }
    names[0x82] = "Alt--";
    names[0x83] = "Alt-=";
    names[0x84] = "Ctrl-PgUp";
    names[0x85] = "F11";
    names[0x86] = "F12";
    names[0x87] = "Shift-F11";
    names[0x88] = "Shift-F12";
    names[0x89] = "Ctrl-F11";
    names[0x8A] = "Ctrl-F12";
    names[0x8B] = "Alt-F11";
    names[0x8C] = "Alt-F12";
    names[0x8D] = "Ctrl-Up";
    names[0x91] = "Ctrl-Down";
    names[0x92] = "Ctrl-Insert";
    names[0x93] = "Ctrl-Delete";
    names[0x97] = "Alt-Home";
    names[0x98] = "Alt-Up";
    names[0x99] = "Alt-PgUp";
    names[0x9B] = "Alt-Left";
    names[0x9D] = "Alt-Right";
    names[0x9F] = "Alt-End";
    names[0xA0] = "Alt-Down";
    names[0xA1] = "Alt-PgDn";
    names[0xA2] = "Alt-Insert";
    names[0xA3] = "Alt-Delete";
    return names;
}();

// Cuts the text to 23 bytes; the zero-filled buffer then still ends in a null, which the append in
// PcKeyLabel relies on.
KeyName Named(std::string_view text) {
    KeyName name;
    name.length = std::min(text.size(), sizeof name.text - 1);
    std::memcpy(name.text, text.data(), name.length);
    return name;
}

// Describes what PcKeyCode in terminal_keys.cpp does, and nothing ties the two together, so a
// binding changed there must be changed here too. For example, F12 with Shift returns KeyF(1)
// there, hence the first row.
constexpr SecondBinding Seconds[] = {
    {KeyF(1), "Shift-F12"},
    {KeyShiftF(1), "Shift-F11"},
    {KeyShiftF(10), "Ctrl-Shift-F10"},
    {KeyAltF(1), "Ctrl-Shift-F1"},
    {KeyAltF(2), "Ctrl-Shift-F2"},
    {KeyAltF(3), "Ctrl-Shift-F3"},
    {KeyAltF(4), "Ctrl-Shift-F4"},
    {ExtendedKey(scan::CtrlPgUp), "Ctrl-Up"},
    {ExtendedKey(scan::CtrlPgDn), "Ctrl-Down"},
    {KeyF(10), "Ctrl-F10"},
};

constexpr KeyCode K(std::uint8_t scanCode) { return ExtendedKey(scanCode); }

// Holds the resulting PC codes, not the presses: F1 is listed as KeyF(1), whether it came from F1
// or Shift-F12. Each key of Seconds also appears here.
constexpr KeyCode TableKeys[] = {
    KeyEnter, KeyEsc, KeyTab, KeyBackspace, KeySpace, KeyCtrlS, KeyCtrlL,
    K(scan::AltW), K(scan::AltE), K(scan::AltT), K(scan::AltI), K(scan::AltP), K(scan::AltS),
    K(scan::AltD), K(scan::AltF), K(scan::AltH), K(scan::AltK), K(scan::AltX), K(scan::AltB),
    K(scan::AltM), K(scan::AltA), K(scan::AltZ), K(scan::AltR), K(scan::Alt1),
    KeyF(1), KeyF(2), KeyF(3), KeyF(4), KeyF(5), KeyF(6), KeyF(7), KeyF(8), KeyF(9), KeyF(10),
    K(scan::F11),
    KeyShiftF(1), KeyShiftF(2), KeyShiftF(3), KeyShiftF(4), KeyShiftF(5), KeyShiftF(6),
    KeyShiftF(7), KeyShiftF(8), KeyShiftF(9), KeyShiftF(10),
    KeyCtrlF(1), KeyCtrlF(2), KeyCtrlF(3), KeyCtrlF(4),
    KeyAltF(1), KeyAltF(2), KeyAltF(3), KeyAltF(4), KeyAltF(8),
    KeyHome, KeyEnd, KeyUp, KeyDown, KeyLeft, KeyRight, KeyPgUp, KeyPgDn, KeyInsert, KeyDelete,
    K(scan::CtrlLeft), K(scan::CtrlRight), K(scan::CtrlHome), K(scan::CtrlEnd),
    K(scan::CtrlPgUp), K(scan::CtrlPgDn),
};

} // namespace

KeyName PcKeyName(KeyCode key) {
    if (IsExtendedKey(key)) {
        const std::string_view name = ExtendedNames[ScanCodeOf(key)];
        // Scan codes left unset in the table hold an empty view, 0x02 for one, and come out as
        // "?".
        return Named(name.empty() ? "?" : name);
    }
    switch (key) {
    // Zero has to be caught here, since the control formula below would turn it into "Ctrl-@".
    case 0: return Named("?");
    case KeyBackspace: return Named("Backspace");
    case KeyTab: return Named("Tab");
    case 10: return Named("Ctrl-Enter");
    case KeyEnter: return Named("Enter");
    case KeyEsc: return Named("Esc");
    case KeySpace: return Named("Space");
    case 28: return Named("Ctrl-\\");
    case 29: return Named("Ctrl-]");
    case 30: return Named("Ctrl-^");
    case 31: return Named("Ctrl-_");
    case 127: return Named("Ctrl-Backspace");
    default: break;
    }
    // The named control keys have already returned, so Tab or Enter never shows as a Ctrl-letter.
    // Index 5 is the letter after "Ctrl-": code 19 gives 'A' + 18, so "Ctrl-S".
    if (key < 32) {
        KeyName name = Named("Ctrl-A");
        name.text[5] = static_cast<char>('A' + key - 1);
        return name;
    }
    KeyName name;
    // One raw byte, not UTF-8: a code above 127 needs converting from code page 437 before a UTF-8
    // terminal can show it.
    name.text[0] = static_cast<char>(key);
    name.length = 1;
    return name;
}

KeyName PcKeyLabel(KeyCode key) {
    KeyName label = PcKeyName(key);
    const int written = std::snprintf(label.text + label.length, sizeof label.text - label.length,
                                      "  %04Xh", static_cast<unsigned>(key));
    if (written > 0) {
        // snprintf returns the length it wanted, not what fitted, so the sum is capped at 23 to
        // keep View inside the buffer. "Alt-F1" gives 6 + 7 = 13; the longest name,
        // "Ctrl-Backspace", gives 21 and still fits.
        label.length = std::min(sizeof label.text - 1, label.length + static_cast<std::size_t>(written));
    }
    return label;
}

// The span points into static storage, so callers may keep it for the whole run.
std::span<const SecondBinding> SecondBindings() { return Seconds; }

std::span<const KeyCode> KeyTableKeys() { return TableKeys; }

} // namespace platform
