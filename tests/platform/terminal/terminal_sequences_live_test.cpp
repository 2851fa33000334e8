// What real terminals send for the keys of the program, replayed into the key decoder: each
// table holds the bytes one terminal sent for each key as xdotool pressed it under Xvfb (in
// the numeric keypad mode and with the Alt modes that the program asks for), with the PC key
// that the press means. Where a terminal sends the bytes of another key, the row says so and
// expects that key, or no key where the bytes are no key for certain.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder_support.h"

using namespace platform;
using namespace platform::live;
using namespace key_decoder_test;

namespace {

// What most of the terminals below send, each row as the decoder must take it. A terminal's
// own table is this one with its differences: its rows that replace the row of the same name
// or add keys, and the rows it has no press for (keys it keeps for itself, or sends as
// another key's bytes, which its own rows then name).
const std::vector<SequenceCase> CommonSent = {
    {"Enter", "\015", KeyEnter},
    {"keypad Enter", "\015", KeyEnter},
    {"Tab", "\011", KeyTab},
    {"Backspace", "\177", KeyBackspace},
    {"Esc", "\033", KeyEsc},
    {"Alt-W", "\033w", K(0x11)},
    {"Alt-E", "\033e", K(0x12)},
    {"Alt-T", "\033t", K(0x14)},
    {"Alt-I", "\033i", K(0x17)},
    {"Alt-Shift-P", "\033P", K(0x19)},
    {"Alt-S", "\033s", K(0x1F)},
    {"Alt-D", "\033d", K(0x20)},
    {"Alt-F", "\033f", K(0x21)},
    {"Alt-H", "\033h", K(0x23)},
    {"Alt-K", "\033k", K(0x25)},
    {"Alt-X", "\033x", K(0x2D)},
    {"Alt-B", "\033b", K(0x30)},
    {"Alt-M", "\033m", K(0x32)},
    {"Alt-1", "\0331", K(0x78)},
    {"F1", "\033OP", K(0x3B)},
    {"F2", "\033OQ", K(0x3C)},
    {"F3", "\033OR", K(0x3D)},
    {"F4", "\033OS", K(0x3E)},
    {"F5", "\033[15~", K(0x3F)},
    {"F6", "\033[17~", K(0x40)},
    {"F7", "\033[18~", K(0x41)},
    {"F8", "\033[19~", K(0x42)},
    {"F9", "\033[20~", K(0x43)},
    {"F10", "\033[21~", K(0x44)},
    {"F11", "\033[23~", K(0x85)},
    {"F12", "\033[24~", K(0x86)},
    {"Shift-F1", "\033[1;2P", K(0x54)},
    {"Shift-F2", "\033[1;2Q", K(0x55)},
    {"Shift-F3", "\033[1;2R", K(0x56)},
    {"Shift-F4", "\033[1;2S", K(0x57)},
    {"Shift-F5", "\033[15;2~", K(0x58)},
    {"Shift-F6", "\033[17;2~", K(0x59)},
    {"Shift-F7", "\033[18;2~", K(0x5A)},
    {"Shift-F8", "\033[19;2~", K(0x5B)},
    {"Shift-F9", "\033[20;2~", K(0x5C)},
    {"Shift-F10", "\033[21;2~", K(0x5D)},
    {"Shift-F12", "\033[24;2~", K(0x3B)},
    {"Ctrl-F1", "\033[1;5P", K(0x5E)},
    {"Ctrl-F2", "\033[1;5Q", K(0x5F)},
    {"Ctrl-F3", "\033[1;5R", K(0x60)},
    {"Ctrl-F4", "\033[1;5S", K(0x61)},
    {"Ctrl-F10", "\033[21;5~", K(0x44)},
    {"Ctrl-F11", "\033[23;5~", K(0x89)},
    {"Alt-F1", "\033[1;3P", K(0x68)},
    {"Alt-F2", "\033[1;3Q", K(0x69)},
    {"Alt-F3", "\033[1;3R", K(0x6A)},
    {"Alt-F4", "\033[1;3S", K(0x6B)},
    {"Alt-F8", "\033[19;3~", K(0x6F)},
    {"Up", "\033OA", K(0x48)},
    {"Down", "\033OB", K(0x50)},
    {"Left", "\033OD", K(0x4B)},
    {"Right", "\033OC", K(0x4D)},
    {"PgUp", "\033[5~", K(0x49)},
    {"PgDn", "\033[6~", K(0x51)},
    {"Ctrl-Left", "\033[1;5D", K(0x73)},
    {"Ctrl-Right", "\033[1;5C", K(0x74)},
    {"Ctrl-PgUp", "\033[5;5~", K(0x84)},
    {"Ctrl-PgDn", "\033[6;5~", K(0x76)},
    {"Ctrl-Up", "\033[1;5A", K(0x84)},
    {"Ctrl-Down", "\033[1;5B", K(0x76)},
    {"keypad Up", "\033OA", K(0x48)},
    {"keypad PgUp", "\033[5~", K(0x49)},
    {"keypad Left", "\033OD", K(0x4B)},
    {"keypad Right", "\033OC", K(0x4D)},
    {"keypad Down", "\033OB", K(0x50)},
    {"keypad PgDn", "\033[6~", K(0x51)},
    {"Ctrl-Shift-F1", "\033[1;6P", K(0x68)},
    {"Ctrl-Shift-F2", "\033[1;6Q", K(0x69)},
    {"Ctrl-Shift-F3", "\033[1;6R", K(0x6A)},
    {"Ctrl-Shift-F4", "\033[1;6S", K(0x6B)},
    {"Ctrl-Shift-F10", "\033[21;6~", K(0x5D)},
    {"Insert", "\033[2~", K(0x52)},
    {"Delete", "\033[3~", K(0x53)},
    {"Ctrl-Home", "\033[1;5H", K(0x77)},
    {"Ctrl-End", "\033[1;5F", K(0x75)},
    {"keypad Insert", "\033[2~", K(0x52)},
    {"keypad Delete", "\033[3~", K(0x53)},
};

struct TerminalSent {
    const char* name;
    const char* term; // the TERM the terminal sets
    std::vector<SequenceCase> differences;
    std::vector<std::string_view> notSent; // names of rows of CommonSent
};

bool HasRowNamed(const std::vector<SequenceCase>& rows, std::string_view name) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const SequenceCase& row) { return name == row.name; });
}

// The rows of one terminal: the common rows it sends, each replaced by its own row of the
// same name where it has one, then its rows of keys the common table has not.
std::vector<SequenceCase> RowsOf(const TerminalSent& terminal) {
    std::vector<SequenceCase> rows;
    for (const SequenceCase& row : CommonSent) {
        if (std::find(terminal.notSent.begin(), terminal.notSent.end(), row.name) !=
            terminal.notSent.end()) {
            continue;
        }
        const auto own = std::find_if(
            terminal.differences.begin(), terminal.differences.end(),
            [&](const SequenceCase& mine) { return std::string_view(mine.name) == row.name; });
        rows.push_back(own != terminal.differences.end() ? *own : row);
    }
    for (const SequenceCase& row : terminal.differences) {
        if (!HasRowNamed(CommonSent, row.name)) {
            rows.push_back(row);
        }
    }
    return rows;
}

// xterm behind a multiplexer, which keeps to itself the request that Alt send Escape: Alt
// with a letter arrives as a Latin-1 character, and Home and End in the VT220 numbering.
const std::vector<SequenceCase> XtermBehindAMultiplexer = {
    {"Alt-W as ÷ is that character", "\303\267", 0xF6},
    {"Alt-E as å", "\303\245", 0x86},
    {"Alt-T as ô", "\303\264", 0x93},
    {"Alt-I as é", "\303\251", 0x82},
    {"Alt-P as Ð (not in the code page)", "\303\220", 0},
    {"Alt-S as ó", "\303\263", 0xA2},
    {"Alt-D as ä", "\303\244", 0x84},
    {"Alt-F as æ", "\303\246", 0x91},
    {"Alt-H as è", "\303\250", 0x8A},
    {"Alt-K as ë", "\303\253", 0x89},
    {"Alt-X as ø (not in the code page)", "\303\270", 0},
    {"Alt-B as â", "\303\242", 0x83},
    {"Alt-M as í", "\303\255", 0xA1},
    {"Alt-1 as ±", "\302\261", 0xF1},
    {"Home", "\033[1~", K(0x47)},
    {"End", "\033[4~", K(0x4F)},
    {"keypad Home", "\033[1~", K(0x47)},
    {"keypad centre", "\033OE", 0},
    {"keypad End", "\033[4~", K(0x4F)},
};
// The common rows of Alt with a letter, which such a terminal sends as characters instead.
const std::vector<std::string_view> AltLettersAsEscape = {
    "Alt-W", "Alt-E", "Alt-T", "Alt-I", "Alt-Shift-P", "Alt-S", "Alt-D",
    "Alt-F", "Alt-H", "Alt-K", "Alt-X", "Alt-B", "Alt-M", "Alt-1"};

std::vector<SequenceCase> Joined(std::vector<SequenceCase> rows,
                                 const std::vector<SequenceCase>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

const TerminalSent Terminals[] = {
    // st 0.9 (Debian stterm), numeric keypad mode.
    {"st", "st-256color",
     {
         {"Home", "\033[1~", K(0x47)},
         {"End", "\033[4~", K(0x4F)},
         {"Insert", "\033[4h", K(0x52)},
         {"Delete", "\033[P", K(0x53)},
         {"Ctrl-Home sends what Home sends", "\033[1~", K(0x47)},
         {"Ctrl-End", "\033[J", K(0x75)},
         {"keypad Home", "\033[1~", K(0x47)},
         {"keypad centre", "\033[E", 0},
         {"keypad End", "\033[4~", K(0x4F)},
         {"keypad Insert", "\033[4h", K(0x52)},
         {"keypad Delete", "\033[P", K(0x53)},
         {"Shift-Home", "\033[1;2H", K(0x47)},
         {"Shift-End", "\033[K", K(0x4F)},
         {"Shift-Delete", "\033[2K", K(0x53)},
         {"Ctrl-Insert", "\033[L", K(0x92)},
         {"Ctrl-Delete", "\033[M", K(0x93)},
         {"Alt-Delete sends what Delete sends", "\033[P", K(0x53)},
         {"Alt-Insert sends what Insert sends", "\033[4h", K(0x52)},
         {"Alt-Home sends what Home sends", "\033[1~", K(0x47)},
         {"Shift-PgUp", "\033[5;2~", K(0x49)},
         {"Shift-Up", "\033[1;2A", K(0x48)},
         {"Alt-Up", "\033[1;3A", K(0x98)},
     },
         {"Ctrl-Shift-F1", "Ctrl-Shift-F2", "Ctrl-Shift-F3", "Ctrl-Shift-F4", "Ctrl-Shift-F10",
          "Ctrl-Home"}},
    // alacritty 0.11: keypad Enter as LF.
    {"alacritty", "alacritty",
     {
         {"keypad Enter", "\012", KeyEnter},
         {"Home", "\033OH", K(0x47)},
         {"End", "\033OF", K(0x4F)},
         {"keypad Home", "\033OH", K(0x47)},
         {"keypad End", "\033OF", K(0x4F)},
     },
         {}},
    // kitty 0.26, its own shortcuts left out.
    {"kitty", "xterm-kitty",
     {
         {"Home", "\033OH", K(0x47)},
         {"End", "\033OF", K(0x4F)},
         {"keypad Home", "\033OH", K(0x47)},
         {"keypad centre", "\033OE", 0},
         {"keypad End", "\033OF", K(0x4F)},
     },
         {"Ctrl-Shift-F1", "Ctrl-Shift-F2", "Ctrl-Shift-F10"}},
    // mlterm 3.9: Alt with a function key as Escape before xterm's Alt form; its own shortcuts left
    // out.
    {"mlterm", "mlterm",
     {
         {"Alt-F1", "\033\033[1;3P", K(0x68)},
         {"Alt-F2", "\033\033[1;3Q", K(0x69)},
         {"Alt-F3", "\033\033[1;3R", K(0x6A)},
         {"Alt-F4", "\033\033[1;3S", K(0x6B)},
         {"Alt-F8", "\033\033[19;3~", K(0x6F)},
         {"Home", "\033OH", K(0x47)},
         {"End", "\033OF", K(0x4F)},
         {"keypad Home", "\033OH", K(0x47)},
         {"keypad centre", "\033[E", 0},
         {"keypad End", "\033OF", K(0x4F)},
     },
         {"Shift-F1", "Shift-F2", "Shift-F3", "Shift-F4", "Shift-F5", "Shift-F6", "Shift-F7",
          "Ctrl-F1", "Ctrl-F2", "Ctrl-F3", "Ctrl-F4", "keypad Delete"}},
    // lxterminal 0.4 and xfce4-terminal 1.0 (VTE), their own shortcuts left out.
    {"VTE", "xterm-256color",
     {
         {"Home", "\033OH", K(0x47)},
         {"End", "\033OF", K(0x4F)},
         {"keypad Home", "\033OH", K(0x47)},
         {"keypad centre", "\033OE", 0},
         {"keypad End", "\033OF", K(0x4F)},
     },
         {"Alt-E", "Alt-T", "Alt-F", "Alt-H", "F10", "Ctrl-PgUp", "Ctrl-PgDn"}},
    // rxvt-unicode 9.30 with its default resources, every key of the table.
    {"rxvt-unicode", "rxvt-unicode-256color",
     {
         {"F1", "\033[11~", K(0x3B)},
         {"F2", "\033[12~", K(0x3C)},
         {"F3", "\033[13~", K(0x3D)},
         {"F4", "\033[14~", K(0x3E)},
         {"Shift-F1 sends what F11 sends", "\033[23~", K(0x85)},
         {"Shift-F2 sends what F12 sends", "\033[24~", K(0x86)},
         {"Shift-F3", "\033[25~", K(0x56)},
         {"Shift-F4", "\033[26~", K(0x57)},
         {"Shift-F5", "\033[28~", K(0x58)},
         {"Shift-F6", "\033[29~", K(0x59)},
         {"Shift-F7", "\033[31~", K(0x5A)},
         {"Shift-F8", "\033[32~", K(0x5B)},
         {"Shift-F9", "\033[33~", K(0x5C)},
         {"Shift-F10", "\033[34~", K(0x5D)},
         {"Shift-F12", "\033[24$", K(0x3B)},
         {"Ctrl-F1", "\033[11^", K(0x5E)},
         {"Ctrl-F2", "\033[12^", K(0x5F)},
         {"Ctrl-F3", "\033[13^", K(0x60)},
         {"Ctrl-F4", "\033[14^", K(0x61)},
         {"Ctrl-F10", "\033[21^", K(0x44)},
         {"Ctrl-F11", "\033[23^", K(0x89)},
         {"Alt-F1", "\033\033[11~", K(0x68)},
         {"Alt-F2", "\033\033[12~", K(0x69)},
         {"Alt-F3", "\033\033[13~", K(0x6A)},
         {"Alt-F4", "\033\033[14~", K(0x6B)},
         {"Alt-F8", "\033\033[19~", K(0x6F)},
         {"Ctrl-Shift-F1 sends Ctrl-F11, which clears nothing", "\033[23^", K(0x89)},
         {"Ctrl-Shift-F2 sends Ctrl-F12", "\033[24^", K(0x8A)},
         {"Ctrl-Shift-F3", "\033[25^", K(0x6A)},
         {"Ctrl-Shift-F4", "\033[26^", K(0x6B)},
         {"Ctrl-Shift-F10", "\033[34^", K(0x5D)},
         {"Home", "\033[7~", K(0x47)},
         {"End", "\033[8~", K(0x4F)},
         {"Up", "\033[A", K(0x48)},
         {"Down", "\033[B", K(0x50)},
         {"Left", "\033[D", K(0x4B)},
         {"Right", "\033[C", K(0x4D)},
         {"Ctrl-Left", "\033Od", K(0x73)},
         {"Ctrl-Right", "\033Oc", K(0x74)},
         {"Ctrl-Home", "\033[7^", K(0x77)},
         {"Ctrl-End", "\033[8^", K(0x75)},
         {"Ctrl-PgUp", "\033[5^", K(0x84)},
         {"Ctrl-PgDn", "\033[6^", K(0x76)},
         {"Ctrl-Up", "\033Oa", K(0x84)},
         {"Ctrl-Down", "\033Ob", K(0x76)},
         {"keypad Home", "\033[7~", K(0x47)},
         {"keypad Up", "\033[A", K(0x48)},
         {"keypad Left", "\033[D", K(0x4B)},
         {"keypad Right", "\033[C", K(0x4D)},
         {"keypad End", "\033[8~", K(0x4F)},
         {"keypad Down", "\033[B", K(0x50)},
     },
         {"Shift-F1", "Shift-F2", "Ctrl-Shift-F1", "Ctrl-Shift-F2"}},
    // tmux 3.3 in xterm 379 with its default resources: Alt with a letter as a Latin-1 character.
    {"tmux in xterm", "tmux-256color",
     Joined({{"keypad Enter", "\012", KeyEnter}}, XtermBehindAMultiplexer), AltLettersAsEscape},
    // GNU screen 4.9 in xterm 379 with its default resources.
    {"screen in xterm", "screen", XtermBehindAMultiplexer, AltLettersAsEscape},
    // tmux 3.3 in rxvt-unicode with its default resources: tmux reads rxvt's VT220 function keys in
    // xterm's numbering and turns the keypad into digits.
    {"tmux in rxvt-unicode", "tmux-256color",
     {
         {"keypad Enter", "\012", KeyEnter},
         {"Shift-F1 sends what F11 sends", "\033[23~", K(0x85)},
         {"Shift-F2 sends what F12 sends", "\033[24~", K(0x86)},
         {"Shift-F3 arrives as Shift-F1", "\033[1;2P", K(0x54)},
         {"Shift-F4 arrives as Shift-F2", "\033[1;2Q", K(0x55)},
         {"Shift-F5 arrives as Shift-F3", "\033[1;2R", K(0x56)},
         {"Shift-F6 arrives as Shift-F4", "\033[1;2S", K(0x57)},
         {"Shift-F7 arrives as Shift-F5", "\033[15;2~", K(0x58)},
         {"Shift-F8 arrives as Shift-F6", "\033[17;2~", K(0x59)},
         {"Shift-F9 arrives as Shift-F7", "\033[18;2~", K(0x5A)},
         {"Shift-F10 arrives as Shift-F8", "\033[19;2~", K(0x5B)},
         {"Alt-F1", "\033\033OP", K(0x68)},
         {"Alt-F2", "\033\033OQ", K(0x69)},
         {"Alt-F3", "\033\033OR", K(0x6A)},
         {"Alt-F4", "\033\033OS", K(0x6B)},
         {"Alt-F8", "\033\033[19~", K(0x6F)},
         {"Ctrl-Shift-F1 arrives as Ctrl-F11, which clears nothing", "\033[23;5~", K(0x89)},
         {"Ctrl-Shift-F2 arrives as Ctrl-F12", "\033[24;5~", K(0x8A)},
         {"Ctrl-Shift-F3", "\033[25^", K(0x6A)},
         {"Ctrl-Shift-F4", "\033[26^", K(0x6B)},
         {"Ctrl-Shift-F10", "\033[34^", K(0x5D)},
         {"Home", "\033[1~", K(0x47)},
         {"End", "\033[4~", K(0x4F)},
         {"keypad Home with NumLock off arrives as 7", "7", '7'},
         {"keypad Up with NumLock off arrives as 8", "8", '8'},
         {"keypad Prior with NumLock off arrives as 9", "9", '9'},
         {"keypad Left with NumLock off arrives as 4", "4", '4'},
         {"keypad Begin with NumLock off arrives as 5", "5", '5'},
         {"keypad Right with NumLock off arrives as 6", "6", '6'},
         {"keypad End with NumLock off arrives as 1", "1", '1'},
         {"keypad Down with NumLock off arrives as 2", "2", '2'},
         {"keypad Next with NumLock off arrives as 3", "3", '3'},
         {"keypad Insert with NumLock off arrives as 0", "0", '0'},
         {"keypad Delete with NumLock off arrives as .", ".", '.'},
     },
         {"Shift-F1", "Shift-F2", "Shift-F3", "Shift-F4", "Shift-F5", "Shift-F6", "Shift-F7",
          "Shift-F8", "Shift-F9", "Shift-F10", "keypad Up", "keypad PgUp", "keypad Left",
          "keypad Right", "keypad Down", "keypad PgDn", "Ctrl-Shift-F1", "Ctrl-Shift-F2",
          "keypad Insert", "keypad Delete"}},
};

} // namespace

TEST(TerminalSequencesTest, EachTerminalsRealSequencesGiveTheirKeys) {
    for (const TerminalSent& terminal : Terminals) {
        SCOPED_TRACE(terminal.name);
        KeyDecoder decoder = DecoderFor(terminal.term);
        ExpectKeys(decoder, RowsOf(terminal));
    }
}

// st's Delete is "CSI P", which xterm's grammar would read as F1 (CQ, the transmitter
// keyed). Under st it is Delete; under every other terminal it is no key, since no terminal
// sends F1 so.
TEST(TerminalSequencesTest, CsiPIsNeverF1) {
    const std::vector<SequenceCase> st = {
        {"Delete", "\033[P", K(0x53)},
        {"Ctrl-End", "\033[J", K(0x75)},
        {"Insert", "\033[4h", K(0x52)},
    };
    for (const char* term : {"st-256color", "st"}) {
        SCOPED_TRACE(term);
        KeyDecoder decoder = DecoderFor(term);
        ExpectKeys(decoder, st);
    }
    const std::vector<SequenceCase> elsewhere = {
        {"CSI P", "\033[P", 0},
        {"CSI 1 P", "\033[1P", 0},
        {"CSI Q", "\033[Q", 0},
        {"CSI 5 ; 5 P is no Ctrl-F1", "\033[5;5P", 0},
        {"CSI 2 A is no Up", "\033[2A", 0},
        {"CSI 1 ; 5 ; 3 P has a parameter too many", "\033[1;5;3P", 0},
        {"CSI 4 h", "\033[4h", 0},
        {"CSI J", "\033[J", 0},
        {"xterm's Ctrl-F1 stays", "\033[1;5P", K(0x5E)},
        {"xterm's F1 stays", "\033OP", K(0x3B)},
    };
    for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "tmux-256color", "linux",
                             "stterm-256color", ""}) {
        SCOPED_TRACE(*term != '\0' ? term : "no entry");
        KeyDecoder decoder = *term != '\0' ? DecoderFor(term) : KeyDecoder{};
        ExpectKeys(decoder, elsewhere);
    }
}

// Bytes that no terminal sends for a key of the program give no key: above all none of the
// keys that send a message, Insert, Esc or the keys that clear the line.
TEST(TerminalSequencesTest, UncertainBytesAreNoKey) {
    const std::vector<KeysCase> cases = {
        {"an unknown tilde number", "\033[99~", {}},
        {"a private marker", "\033[?1;2c", {}},
        {"a mouse report", "\033[<0;3;4M", {}},
        {"an answer to a mode query", "\033[?1036;1$y", {}},
        {"more parameters than a key sends", "\033[1;2;3;4;5~", {}},
        {"a sequence cut by an Escape, which is a key itself", "\033[1;5\033", {KeyEsc}},
        {"SS3 with an unknown letter", "\033Oz", {}},
        {"rxvt's Ctrl-F11 (also its Ctrl-Shift-F1) clears nothing", "\033[23^", {K(0x89)}},
        {"xterm's Ctrl-F11 clears nothing", "\033[23;5~", {K(0x89)}},
    };
    for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "st-256color", ""}) {
        KeyDecoder decoder = *term != '\0' ? DecoderFor(term) : KeyDecoder{};
        ExpectKeyLists(decoder, cases, std::string(*term != '\0' ? term : "no entry") + ": ");
    }
}
