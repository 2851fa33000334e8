#include "platform/terminal/terminal_keys.h"

namespace platform {
namespace {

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
        // No second binding here: rxvt-unicode sends Ctrl-Shift-F1 as Ctrl-F11 (and tmux
        // passes it on in xterm's form), and F11 clears the line. Alt-W and Alt-F8 do what
        // F11 does.
        return Scan(eleven ? scan::CtrlF11 : scan::CtrlF12);
    }
    if (shift) {
        // Second bindings: desktop terminals take F1 for their help, Shift-F12 gives it (not
        // F12: rxvt-unicode and the Linux console send Shift-F2 as F12, and F1 keys the
        // transmitter); Konsole takes Shift-F1 for "What's This?", Shift-F11 gives it.
        return eleven ? KeyShiftF(1) : KeyF(1);
    }
    return Scan(eleven ? scan::F11 : scan::F12);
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

} // namespace platform
