/*
 * Draws the 80x25 text page on a terminal through ncurses and hands the terminal back on a normal
 * stop or a crash. Start takes the terminal, chooses a glyph for every character byte, sets up the
 * colours and prepares the reset string the crash path writes. Flush then adapts to a pending
 * resize, sends the cells that differ from the shadow copy and places the cursor. Resizes and
 * crashes arrive through plain functions without an object, so their state is file-wide and
 * guarded by atomic flags. SetUpLocale must run before Start, whose glyph choice depends on the
 * locale.
 */
#include "console/platform/live/terminal_display.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/platform/code_page_437.h"

namespace platform::live {
namespace {

// What the crash path needs, prepared while the terminal is taken: a signal handler may
// use nothing else.
struct CrashRestore {
    char reset[256] = {};
    std::size_t resetLength = 0;
    int fd = -1;
    struct termios saved {};
    bool haveTermios = false;
    // Set last in Start and cleared first in Stop, so the handler acts only while the fields above
    // are complete and the terminal is still taken.
    std::atomic<bool> armed{false};
};

CrashRestore crashRestore;
std::atomic<bool> resizePending{false};

// A sequence that does not fit is left out whole, since half an escape sequence would garble the
// terminal.
void AppendReset(const char* sequence) {
    if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) {
        return;
    }
    const std::size_t length = std::strlen(sequence);
    if (crashRestore.resetLength + length < sizeof crashRestore.reset) {
        std::memcpy(crashRestore.reset + crashRestore.resetLength, sequence, length);
        crashRestore.resetLength += length;
    }
}

// tigetstr answers -1 for a name that is not a string capability and null for one the terminal
// lacks; both become nullptr here.
const char* Capability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// Reads the LC_CTYPE in force, so it must be asked again after each setlocale.
bool IsUtf8Codeset() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Plain ASCII for a glyph the terminal's character set lacks: lines and corners of the
// frames, shades and blocks, arrows; '?' for the rest.
char AsciiStandIn(std::uint8_t character, char32_t glyph) {
    if (glyph < 0x80) {
        return static_cast<char>(glyph);
    }
    // The plain lines are tested before the range below, which contains them too: 0x2551 gives
    // '|', while the corner 0x2554 falls through to '+'.
    if (glyph == 0x2502 || glyph == 0x2551) {
        return '|';
    }
    if (glyph == 0x2500 || glyph == 0x2550) {
        return '-';
    }
    if (glyph >= 0x2500 && glyph <= 0x257F) {
        return '+'; // corners, tees and crossings
    }
    if ((glyph >= 0x2580 && glyph <= 0x259F) || glyph == 0x25A0 || glyph == 0x25AC) {
        return '#'; // blocks and shades
    }
    // What is left is chosen by the code page byte, not by the Unicode glyph.
    switch (character) {
    case 0x10: case 0x1A: return '>';
    case 0x11: case 0x1B: return '<';
    case 0x18: case 0x1E: return '^';
    case 0x19: case 0x1F: return 'v';
    case 0x07: case 0x09: case 0xF9: case 0xFA: return '.';
    case 0xF8: return 'o';
    case 0xFF: return ' ';
    default: return '?';
    }
}

// PC colour numbers to the terminal's (ANSI) order: black, blue, green, cyan, red, magenta,
// brown, grey.
constexpr short AnsiOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The colour pair of a foreground and background: numbered so that light grey on black is
// pair 0, which assume_default_colors makes exactly that.
short PairOf(int foreground, int background, int depth) {
    if (depth == 16) {
        return static_cast<short>((foreground ^ 7) + 16 * background);
    }
    return static_cast<short>(((foreground & 7) ^ 7) + 8 * background);
}

// The values are the parameters of the cursor-style sequence: 1 is a blinking block, 3 a blinking
// underline. Flush passes them on unchanged.
enum CursorStyle { StyleHidden = 0, StyleBlock = 1, StyleUnderline = 3 };

CursorStyle StyleOf(CursorShape shape) {
    // Bit 5 of the start line switches the PC's cursor off, whatever the lines say.
    if ((shape.startLine & 0x20) != 0) {
        return StyleHidden;
    }
    // 0/31 fills the cell; 6/7 and 30/31 are lines at its foot.
    return shape.startLine * 2 <= shape.endLine ? StyleBlock : StyleUnderline;
}

} // namespace

const char* TerminfoString(const char* name) { return Capability(name); }

GlyphMode SetUpLocale() {
    std::setlocale(LC_ALL, "");
    // Numbers are the program's own: written with a decimal point whatever the user's
    // locale (a .SET file must read the same everywhere). The rig-control library switches
    // this category to "C" while it parses, which is then no change at all.
    std::setlocale(LC_NUMERIC, "C");
    if (IsUtf8Codeset()) {
        return GlyphMode::Unicode;
    }
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const bool unnamed = current == nullptr || std::strcmp(current, "C") == 0 ||
                         std::strcmp(current, "POSIX") == 0;
    if (unnamed) {
        for (const char* candidate : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (std::setlocale(LC_CTYPE, candidate) != nullptr && IsUtf8Codeset()) {
                return GlyphMode::Unicode;
            }
        }
        std::setlocale(LC_CTYPE, current != nullptr ? current : "C");
    }
    return GlyphMode::LocaleOrAscii;
}

// Works on whatever modes are in force and changes only these bits. Without ICRNL, Enter arrives
// as a carriage return, distinct from Ctrl-J.
void SetKeyboardModes(int inputFd) {
    struct termios modes {};
    if (tcgetattr(inputFd, &modes) != 0) {
        return;
    }
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    // ISIG keeps Ctrl-C as a signal, so the other signal characters have to be disabled one by one
    // below.
    modes.c_lflag |= ISIG;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VLNEXT] = _POSIX_VDISABLE;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(inputFd, TCSANOW, &modes);
}

void RestoreTerminalAfterCrash() {
    // The exchange lets only the first caller through, so a second crash signal does not write the
    // reset again.
    if (!crashRestore.armed.exchange(false)) {
        return;
    }
    if (crashRestore.fd >= 0) {
        ssize_t ignored = write(crashRestore.fd, crashRestore.reset, crashRestore.resetLength);
        (void)ignored;
        if (crashRestore.haveTermios) {
            tcsetattr(crashRestore.fd, TCSANOW, &crashRestore.saved);
        }
    }
}

TerminalDisplay::~TerminalDisplay() { Stop(); }

bool TerminalDisplay::Start(std::FILE* out, std::FILE* in, const char* termName, GlyphMode mode,
                            std::string& error) {
    if (screen_ != nullptr) {
        return true;
    }
    const int inFd = fileno(in);
    // Saved before newterm and the calls after it change the modes; later it would record our own
    // settings.
    crashRestore.haveTermios = isatty(inFd) != 0 && tcgetattr(inFd, &crashRestore.saved) == 0;

    screen_ = newterm(termName, out, in);
    if (screen_ == nullptr) {
        const char* name = termName != nullptr ? termName : std::getenv("TERM");
        error = std::string("the terminal type \"") + (name != nullptr ? name : "") +
                "\" is not known to terminfo";
        return false;
    }
    out_ = out;
    set_term(screen_);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    typeahead(-1); // we read the keys ourselves; never cut an update short for them
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    if (isatty(inFd) != 0) {
        SetKeyboardModes(inFd);
        // Makes these modes the ones ncurses regards as the program's, so it returns to them and
        // not to those of cbreak.
        def_prog_mode();
    }

    for (int c = 0; c < 256; ++c) {
        const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(c));
        wchar_t chosen = static_cast<wchar_t>(glyph);
        if (mode != GlyphMode::Unicode) {
            char bytes[MB_LEN_MAX];
            std::mbstate_t state{};
            // wcrtomb fails for a glyph the locale's character set lacks. The conversion state is
            // fresh for each glyph, so one failure cannot affect the next.
            if (glyph >= 0x80 && std::wcrtomb(bytes, chosen, &state) == static_cast<std::size_t>(-1)) {
                chosen = static_cast<wchar_t>(AsciiStandIn(static_cast<std::uint8_t>(c), glyph));
            }
        }
        glyphs_[static_cast<std::size_t>(c)] = chosen;
    }

    SetUpColours();
    setStyle_ = Capability("Ss");
    resetStyle_ = Capability("Se");
    WriteControl(Capability("smkx")); // the key strings of terminfo assume keypad mode

    // Rewound so that a second Start does not append to the string of the first.
    crashRestore.resetLength = 0;
    AppendReset(Capability("sgr0"));
    AppendReset(Capability("rmkx"));
    AppendReset(Capability("cnorm"));
    // The cursor style is reset only where Flush could have changed it, that is, where the
    // terminal has the control to set it.
    AppendReset(setStyle_ != nullptr ? (resetStyle_ != nullptr ? resetStyle_ : "\033[0 q") : nullptr);
    AppendReset(Capability("rmcup"));
    // Comes after leaving the alternate screen, so that what is printed next starts on a fresh
    // line.
    AppendReset("\r\n");
    crashRestore.fd = fileno(out);
    crashRestore.armed.store(true);

    shadowValid_ = false;
    shownShape_ = -1;
    resizePending.store(true); // take the real size at the first flush
    return true;
}

void TerminalDisplay::Stop() {
    if (screen_ == nullptr) {
        return;
    }
    // Disarmed before anything is undone: a crash from here on must not write the reset over a
    // terminal already given back.
    crashRestore.armed.store(false);
    set_term(screen_);
    // The controls go out before endwin, while out_ and the current screen are still valid.
    if (setStyle_ != nullptr) {
        WriteControl(resetStyle_ != nullptr ? resetStyle_ : "\033[0 q");
    }
    WriteControl(Capability("rmkx"));
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    out_ = nullptr;
}

// Only stores a flag; all ncurses work waits for the next Flush.
void TerminalDisplay::NoteResize() { resizePending.store(true); }

// Bypasses ncurses, which knows nothing of these sequences, and flushes at once so they keep their
// place among its own output.
void TerminalDisplay::WriteControl(const char* sequence) {
    if (sequence != nullptr && out_ != nullptr) {
        std::fputs(sequence, out_);
        std::fflush(out_);
    }
}

void TerminalDisplay::SetUpColours() {
    colourDepth_ = 0;
    if (!has_colors() || start_color() == ERR) {
        return;
    }
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    // 16 foregrounds on 8 backgrounds need 128 pairs, 8 on 8 need 64. With fewer the depth stays 0
    // and DrawCell uses attributes alone.
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
        colourDepth_ = 16;
    } else if (COLOR_PAIRS >= 64) {
        colourDepth_ = 8;
    } else {
        return;
    }
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < colourDepth_; ++foreground) {
            const short pair = PairOf(foreground, background, colourDepth_);
            // Pair 0 cannot be set with init_pair; assume_default_colors has already made it light
            // grey on black.
            if (pair != 0) {
                // Bit 3 selects the bright half: foreground 12 becomes COLOR_RED + 8 = 9.
                const short ansi = static_cast<short>(AnsiOf[foreground & 7] + (foreground & 8));
                init_pair(pair, ansi, AnsiOf[background]);
            }
        }
    }
}

void TerminalDisplay::AdaptToSize() {
    // The flag is cleared before the size is read, so a resize arriving meanwhile is kept for the
    // next flush.
    if (!resizePending.exchange(false)) {
        return;
    }
    struct winsize size {};
    if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    tooSmall_ = LINES < ScreenRows || COLS < ScreenColumns;
    werase(stdscr);
    // Makes the next refresh repaint the whole terminal, whose contents cannot be relied on after
    // a resize.
    clearok(curscr, TRUE);
    shadowValid_ = false;
    shownShape_ = -1;
    if (tooSmall_) {
        DrawTooSmall();
    }
}

void TerminalDisplay::DrawTooSmall() {
    char first[64];
    std::snprintf(first, sizeof first, "The terminal is %dx%d.", COLS, LINES);
    const char* lines[] = {first, "Please enlarge it to at least 80x25;",
                           "the program goes on then."};
    curs_set(0);
    attrset(A_NORMAL);
    const int top = LINES / 2 - 1;
    for (int i = 0; i < 3; ++i) {
        const int length = static_cast<int>(std::strlen(lines[i]));
        const int column = COLS > length ? (COLS - length) / 2 : 0;
        mvaddnstr(top + i, column, lines[i], COLS);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

// The attribute byte holds the foreground in bits 0-3, the background in bits 4-6 and blink in bit
// 7: 0x9E is a blinking 14 on 1.
void TerminalDisplay::DrawCell(int index, Cell cell) {
    const int foreground = cell.attribute & 0x0F;
    const int background = (cell.attribute >> 4) & 0x07;
    attr_t attributes = (cell.attribute & 0x80) != 0 ? A_BLINK : A_NORMAL;
    short pair = 0;
    if (colourDepth_ != 0) {
        pair = PairOf(foreground, background, colourDepth_);
        if (colourDepth_ == 8 && foreground >= 8) {
            attributes |= A_BOLD;
        }
    } else {
        // Without colours, a background other than black shows as reverse video.
        if (background != 0) {
            attributes |= A_REVERSE;
        }
        if (foreground >= 8) {
            attributes |= A_BOLD;
        }
    }
    wchar_t text[2] = {glyphs_[cell.character], L'\0'};
    cchar_t drawn;
    setcchar(&drawn, text, attributes, pair, nullptr);
    // This call neither wraps nor scrolls, so the bottom right cell can be written like the
    // others. Index 85 is row 1, column 5.
    mvwadd_wchnstr(stdscr, index / ScreenColumns, index % ScreenColumns, &drawn, 1);
}

// Must follow the cell drawing, which moves the window's cursor.
void TerminalDisplay::PlaceCursor() {
    const CursorStyle style = StyleOf(GetCursorShape());
    if (style == StyleHidden) {
        curs_set(0);
    } else {
        const int row = std::clamp(CursorRow(), 0, ScreenRows - 1);
        const int column = std::clamp(CursorColumn(), 0, ScreenColumns - 1);
        wmove(stdscr, row, column);
        // Without a cursor-style control, the very visible cursor is the terminal's block.
        curs_set(setStyle_ == nullptr && style == StyleBlock ? 2 : 1);
    }
}

void TerminalDisplay::Flush() {
    if (screen_ == nullptr) {
        return;
    }
    set_term(screen_);
    AdaptToSize();
    // The shadow stays invalid meanwhile, so the first flush at a sufficient size draws every
    // cell.
    if (tooSmall_) {
        return;
    }
    for (int i = 0; i < PageCells; ++i) {
        const Cell cell = PageCell(i);
        if (!shadowValid_ || shadow_[static_cast<std::size_t>(i)] != cell) {
            shadow_[static_cast<std::size_t>(i)] = cell;
            DrawCell(i, cell);
        }
    }
    shadowValid_ = true;
    PlaceCursor();
    wnoutrefresh(stdscr);
    doupdate();
    const CursorStyle style = StyleOf(GetCursorShape());
    // Sent after doupdate and only on a change. Hiding the cursor leaves shownShape_ alone, so the
    // same style coming back sends nothing.
    if (setStyle_ != nullptr && style != StyleHidden && style != shownShape_) {
        WriteControl(tparm(setStyle_, static_cast<long>(style), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L));
        shownShape_ = style;
    }
}

} // namespace platform::live
