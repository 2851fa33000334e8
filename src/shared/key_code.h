/*
 * Packs a keystroke into one 16-bit number, so that plain and extended keys can be compared and
 * switched on alike. ExtendedKey puts a scan code into the high byte, and IsExtendedKey and
 * ScanCodeOf take the number apart again. The scan namespace holds bare scan codes, while the Key
 * constants are full key codes; the two must not be mixed in a comparison.
 */
#pragma once
// Key codes as the PC keyboard gives them: a character 1..255, or an extended key's scan
// code times 256.

#include <cstdint>

using KeyCode = std::uint16_t;

// Up, 48h, becomes 4800h. A scan code of 0 would give 0, which IsExtendedKey does not accept.
constexpr KeyCode ExtendedKey(std::uint8_t scanCode) {
    return static_cast<KeyCode>(scanCode << 8);
}
constexpr bool IsExtendedKey(KeyCode key) { return key >= 256; }
// A plain key gives 0, as its high byte is empty.
constexpr std::uint8_t ScanCodeOf(KeyCode key) { return static_cast<std::uint8_t>(key >> 8); }

// Plain keys.
constexpr KeyCode KeyBackspace = 8;
constexpr KeyCode KeyTab = 9;
constexpr KeyCode KeyEnter = 13;
constexpr KeyCode KeyEsc = 27;
constexpr KeyCode KeySpace = 32;
// A Ctrl letter arrives as its place in the alphabet: L is 12, S is 19.
constexpr KeyCode KeyCtrlL = 12;
constexpr KeyCode KeyCtrlS = 19;

// Extended keys by scan code.
namespace scan {
// The codes follow the keys' places on the keyboard, row by row, not the alphabet.
constexpr std::uint8_t AltQ = 0x10, AltW = 0x11, AltE = 0x12, AltR = 0x13, AltT = 0x14,
                       AltY = 0x15, AltU = 0x16, AltI = 0x17, AltO = 0x18, AltP = 0x19;
constexpr std::uint8_t AltA = 0x1E, AltS = 0x1F, AltD = 0x20, AltF = 0x21, AltG = 0x22,
                       AltH = 0x23, AltJ = 0x24, AltK = 0x25, AltL = 0x26;
constexpr std::uint8_t AltZ = 0x2C, AltX = 0x2D, AltC = 0x2E, AltV = 0x2F, AltB = 0x30,
                       AltN = 0x31, AltM = 0x32;
// F1 to F10 must stay consecutive, because KeyF counts up from F1.
constexpr std::uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40,
                       F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
constexpr std::uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D,
                       End = 0x4F, Down = 0x50, PgDn = 0x51, Insert = 0x52, Delete = 0x53;
constexpr std::uint8_t ShiftF1 = 0x54;  // Shift-F1..Shift-F10: 54h..5Dh
constexpr std::uint8_t CtrlF1 = 0x5E;   // Ctrl-F1..Ctrl-F10: 5Eh..67h
constexpr std::uint8_t AltF1 = 0x68;    // Alt-F1..Alt-F10: 68h..71h
constexpr std::uint8_t CtrlLeft = 0x73, CtrlRight = 0x74, CtrlEnd = 0x75, CtrlPgDn = 0x76,
                       CtrlHome = 0x77;
constexpr std::uint8_t Alt1 = 0x78;     // Alt-1..Alt-0: 78h..81h
constexpr std::uint8_t CtrlPgUp = 0x84;
// F11 and F12 lie outside the F1 to F10 run, so the KeyF functions cannot reach them.
constexpr std::uint8_t F11 = 0x85, F12 = 0x86, ShiftF11 = 0x87, ShiftF12 = 0x88,
                       CtrlF11 = 0x89, CtrlF12 = 0x8A, AltF11 = 0x8B, AltF12 = 0x8C;
} // namespace scan

constexpr KeyCode KeyUp = ExtendedKey(scan::Up);
constexpr KeyCode KeyDown = ExtendedKey(scan::Down);
constexpr KeyCode KeyLeft = ExtendedKey(scan::Left);
constexpr KeyCode KeyRight = ExtendedKey(scan::Right);
constexpr KeyCode KeyHome = ExtendedKey(scan::Home);
constexpr KeyCode KeyEnd = ExtendedKey(scan::End);
constexpr KeyCode KeyPgUp = ExtendedKey(scan::PgUp);
constexpr KeyCode KeyPgDn = ExtendedKey(scan::PgDn);
constexpr KeyCode KeyInsert = ExtendedKey(scan::Insert);
constexpr KeyCode KeyDelete = ExtendedKey(scan::Delete);
// KeyF(10) is 3Bh + 9 = 44h in the high byte. The range is not checked: 11 would give 45h, not the
// 85h of F11.
constexpr KeyCode KeyF(int n) { // F1..F10
    return ExtendedKey(static_cast<std::uint8_t>(scan::F1 + n - 1));
}
constexpr KeyCode KeyShiftF(int n) { return ExtendedKey(static_cast<std::uint8_t>(scan::ShiftF1 + n - 1)); }
constexpr KeyCode KeyCtrlF(int n) { return ExtendedKey(static_cast<std::uint8_t>(scan::CtrlF1 + n - 1)); }
// As in KeyF, n runs from 1 to 10; 11 would give 72h, past the end of the Alt run.
constexpr KeyCode KeyAltF(int n) { return ExtendedKey(static_cast<std::uint8_t>(scan::AltF1 + n - 1)); }
