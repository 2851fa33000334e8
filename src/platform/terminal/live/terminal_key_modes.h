#pragma once
// What the front-end asks of the terminal's keyboard while it runs, and how it puts that back.
//
// Taken, after the terminal's own keypad-transmit string (smkx):
// - the numeric keypad (DECKPNM, ESC >): the keypad then sends digits with NumLock on and
//   the sequences of the cursor and editing keys with NumLock off, as the PC keypad does. In
//   application mode rxvt sends ESC O w.. for NumLock off and the Linux console sends them
//   whatever NumLock says, which no decoding can tell from the digits; the program gains
//   nothing by it, since keypad Enter, +, -, * and / are the PC's characters anyway.
// - Meta and Alt send Escape before the character (DECSET 1036 metaSendsEscape and 1039
//   altSendsEscape): xterm's default sends Alt-X as an 8-bit character. The terminal's own
//   setting is saved first (XTSAVE) and restored at the end (XTRESTORE); where a terminal
//   cannot restore, the reset before it leaves its default. Terminals that know none of these
//   ignore them.
// The keypad is given back by the terminal's rmkx.

namespace platform::live {

inline constexpr const char KeyboardModesOn[] = "\033>\033[?1036;1039s\033[?1036;1039h";
inline constexpr const char KeyboardModesOff[] = "\033[?1036;1039l\033[?1036;1039r";

} // namespace platform::live
