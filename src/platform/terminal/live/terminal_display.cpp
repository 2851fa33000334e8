#include "platform/terminal/live/terminal_display.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal/code_page_437.h"
#include "platform/process/live/signals.h"
#include "platform/terminal/live/terminal_key_modes.h"
#include "platform/process/reason.h"

namespace platform::live {
namespace {

// What the crash path needs, prepared while the terminal is taken: a signal handler may
// use nothing else.
struct CrashRestore {
    char reset[256] = {};
    std::size_t resetLength = 0;
    int fd = -1;
    int writeFd = -1; // the display's non-blocking description of the terminal, or -1
    struct termios saved {};
    bool haveTermios = false;
    std::atomic<bool> armed{false};
};

CrashRestore crashRestore;
std::atomic<bool> resizePending{false};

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

const char* Capability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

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

enum CursorStyle { StyleHidden = 0, StyleBlock = 1, StyleUnderline = 3 };

CursorStyle StyleOf(CursorShape shape) {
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

bool SetKeyboardModes(int inputFd) {
    struct termios modes {};
    if (tcgetattr(inputFd, &modes) != 0) {
        return false;
    }
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    modes.c_lflag |= ISIG;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VLNEXT] = _POSIX_VDISABLE;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return tcsetattr(inputFd, TCSANOW, &modes) == 0;
}

void RestoreTerminalAfterCrash() {
    if (!crashRestore.armed.exchange(false)) {
        return;
    }
    // The non-blocking description where there is one: a terminal that no longer reads must
    // not hold the end of the program.
    const int fd = crashRestore.writeFd >= 0 ? crashRestore.writeFd : crashRestore.fd;
    if (fd >= 0) {
        ssize_t ignored = write(fd, crashRestore.reset, crashRestore.resetLength);
        (void)ignored;
    }
    if (crashRestore.fd >= 0 && crashRestore.haveTermios) {
        tcsetattr(crashRestore.fd, TCSANOW, &crashRestore.saved);
    }
}

TerminalDisplay::~TerminalDisplay() { Stop(); }

bool TerminalDisplay::Start(std::FILE* out, std::FILE* in, const char* termName, GlyphMode mode,
                            char* reason, std::size_t reasonSize) {
    if (screen_ != nullptr) {
        return true;
    }
    const int inFd = fileno(in);
    crashRestore.haveTermios = isatty(inFd) != 0 && tcgetattr(inFd, &crashRestore.saved) == 0;

    screen_ = newterm(termName, out, in);
    if (screen_ == nullptr) {
        const char* name = termName != nullptr ? termName : std::getenv("TERM");
        return FormatReason(reason, reasonSize, "the terminal type \"%s\" is not known to terminfo",
                            name != nullptr ? name : "");
    }
    out_ = out;
    writer_.Open(fileno(out));
    set_term(screen_);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    typeahead(-1); // we read the keys ourselves; never cut an update short for them
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    if (isatty(inFd) != 0) {
        if (!SetKeyboardModes(inFd)) {
            FormatReason(reason, reasonSize, "the terminal's key modes could not be set: %s",
                         std::strerror(errno));
            Stop();
            return false;
        }
        def_prog_mode();
    }

    for (int c = 0; c < 256; ++c) {
        const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(c));
        wchar_t chosen = static_cast<wchar_t>(glyph);
        if (mode != GlyphMode::Unicode) {
            char bytes[MB_LEN_MAX];
            std::mbstate_t state{};
            if (glyph >= 0x80 && std::wcrtomb(bytes, chosen, &state) == static_cast<std::size_t>(-1)) {
                chosen = static_cast<wchar_t>(AsciiStandIn(static_cast<std::uint8_t>(c), glyph));
            }
        }
        glyphs_[static_cast<std::size_t>(c)] = chosen;
    }

    SetUpColours();
    SetUpOutput();
    ForgetTerminalState();
    setStyle_ = Capability("Ss");
    resetStyle_ = Capability("Se");
    WriteControl(Capability("smkx")); // the key strings of terminfo assume keypad mode
    WriteControl(KeyboardModesOn);

    crashRestore.resetLength = 0;
    AppendReset(Capability("sgr0"));
    AppendReset(KeyboardModesOff);
    AppendReset(Capability("rmkx"));
    AppendReset(Capability("cnorm"));
    AppendReset(setStyle_ != nullptr ? (resetStyle_ != nullptr ? resetStyle_ : "\033[0 q") : nullptr);
    AppendReset(Capability("rmcup"));
    AppendReset("\r\n");
    crashRestore.fd = fileno(out);
    crashRestore.writeFd = writer_.Fd();
    crashRestore.armed.store(true);

    shadowValid_ = false;
    fullScreenTaken_ = false;
    shownShape_ = -1;
    resizePending.store(true); // take the real size at the first flush
    return true;
}

void TerminalDisplay::Stop() {
    if (screen_ == nullptr) {
        return;
    }
    if (writer_.Abandoned() || TerminationSignalCame()) {
        // On a signal's way out the terminal may have stopped reading: ncurses' end would
        // wait for it (its mode change drains the output first), so the prepared reset goes
        // out without waiting and the modes are put back at once. The process ends next.
        __fpurge(out_);
        RestoreTerminalAfterCrash();
        return;
    }
    crashRestore.armed.store(false);
    set_term(screen_);
    if (setStyle_ != nullptr) {
        WriteControl(resetStyle_ != nullptr ? resetStyle_ : "\033[0 q");
    }
    WriteControl(KeyboardModesOff);
    WriteControl(Capability("rmkx"));
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    out_ = nullptr;
    writer_.Close();
    crashRestore.writeFd = -1;
}

void TerminalDisplay::NoteResize() { resizePending.store(true); }

void TerminalDisplay::WriteControl(const char* sequence) {
    if (sequence != nullptr && out_ != nullptr) {
        WriteOut(sequence, std::strlen(sequence));
    }
}

void TerminalDisplay::WriteOut(const char* data, std::size_t size) {
    std::fflush(out_); // what ncurses left in the stream goes first
    writer_.Write(data, size);
}

void TerminalDisplay::SetUpColours() {
    colourDepth_ = 0;
    if (!has_colors() || start_color() == ERR) {
        return;
    }
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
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
            if (pair != 0) {
                const short ansi = static_cast<short>(AnsiOf[foreground & 7] + (foreground & 8));
                init_pair(pair, ansi, AnsiOf[background]);
            }
        }
    }
}

void TerminalDisplay::AdaptToSize() {
    if (!resizePending.exchange(false)) {
        return;
    }
    struct winsize size {};
    if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    tooSmall_ = LINES < ScreenRows || COLS < ScreenColumns;
    werase(stdscr);
    clearok(curscr, TRUE);
    shadowValid_ = false;
    shownShape_ = -1;
    ForgetTerminalState();
    if (tooSmall_) {
        DrawTooSmall();
    }
}

void TerminalDisplay::DrawTooSmall() {
    char first[64];
    std::snprintf(first, sizeof first, "Terminal ma %dx%d znakow.", COLS, LINES);
    const char* lines[] = {first, "Powieksz go do co najmniej 80x25;",
                           "program wtedy pracuje dalej."};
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

void TerminalDisplay::SetUpOutput() {
    cup_ = Capability("cup");
    clear_ = Capability("clear");
    cub1_ = Capability("cub1");
    sgr_ = Capability("sgr");
    sgr0_ = Capability("sgr0");
    setaf_ = Capability("setaf");
    setab_ = Capability("setab");
    bold_ = Capability("bold");
    blink_ = Capability("blink");
    rev_ = Capability("rev");
    cursorLevels_[0] = Capability("civis");
    cursorLevels_[1] = Capability("cnorm");
    cursorLevels_[2] = Capability("cvvis");
    if (cursorLevels_[2] == nullptr) {
        cursorLevels_[2] = cursorLevels_[1];
    }
    // With automatic margins but without the glitch of xterm-like terminals, writing the
    // last cell of the screen scrolls it.
    skipLastCell_ = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    for (int c = 0; c < 256; ++c) {
        const auto index = static_cast<std::size_t>(c);
        std::mbstate_t state{};
        char bytes[MB_LEN_MAX];
        std::size_t length = std::wcrtomb(bytes, glyphs_[index], &state);
        if (length == static_cast<std::size_t>(-1) || length > glyphBytes_[index].size()) {
            bytes[0] = '?';
            length = 1;
        }
        std::memcpy(glyphBytes_[index].data(), bytes, length);
        glyphLength_[index] = static_cast<std::uint8_t>(length);
    }
    // A whole page with a rendition for every cell fits; no flush allocates.
    pending_.reserve(64 * 1024);
}

void TerminalDisplay::ForgetTerminalState() {
    termRow_ = -1;
    termColumn_ = -1;
    renditionKnown_ = false;
    cursorLevel_ = -1;
}

TerminalDisplay::Rendition TerminalDisplay::RenditionOf(std::uint8_t attribute) const {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    Rendition r;
    r.blink = (attribute & 0x80) != 0;
    if (colourDepth_ == 16) {
        r.foreground = static_cast<short>(AnsiOf[foreground & 7] + (foreground & 8));
        r.background = AnsiOf[background];
    } else if (colourDepth_ == 8) {
        r.foreground = AnsiOf[foreground & 7];
        r.background = AnsiOf[background];
        r.bold = foreground >= 8;
    } else {
        r.reverse = background != 0;
        r.bold = foreground >= 8;
    }
    return r;
}

void TerminalDisplay::Emit(const char* sequence) {
    if (sequence != nullptr) {
        pending_.append(sequence);
    }
}

void TerminalDisplay::MoveTo(int row, int column) {
    if (row == termRow_ && column == termColumn_) {
        return;
    }
    if (row == termRow_ && column == termColumn_ - 1 && cub1_ != nullptr) {
        Emit(cub1_); // one back, as after a Backspace
    } else if (cup_ != nullptr) {
        Emit(tparm(cup_, static_cast<long>(row), static_cast<long>(column), 0L, 0L, 0L, 0L, 0L,
                   0L, 0L));
    }
    termRow_ = row;
    termColumn_ = column;
}

void TerminalDisplay::SetRendition(const Rendition& wanted) {
    if (renditionKnown_ && wanted == rendition_) {
        return;
    }
    const bool modesDiffer = !renditionKnown_ || wanted.bold != rendition_.bold ||
                             wanted.blink != rendition_.blink ||
                             wanted.reverse != rendition_.reverse;
    bool coloursUnknown = !renditionKnown_;
    if (modesDiffer) {
        // The modes are set together, which also puts the colours back to the defaults.
        if (sgr_ != nullptr) {
            Emit(tparm(sgr_, 0L, 0L, wanted.reverse ? 1L : 0L, wanted.blink ? 1L : 0L, 0L,
                       wanted.bold ? 1L : 0L, 0L, 0L, 0L));
        } else {
            Emit(sgr0_);
            if (wanted.bold) {
                Emit(bold_);
            }
            if (wanted.blink) {
                Emit(blink_);
            }
            if (wanted.reverse) {
                Emit(rev_);
            }
        }
        coloursUnknown = true;
    }
    if (wanted.foreground >= 0 && setaf_ != nullptr &&
        (coloursUnknown || wanted.foreground != rendition_.foreground)) {
        Emit(tparm(setaf_, static_cast<long>(wanted.foreground), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L));
    }
    if (wanted.background >= 0 && setab_ != nullptr &&
        (coloursUnknown || wanted.background != rendition_.background)) {
        Emit(tparm(setab_, static_cast<long>(wanted.background), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L));
    }
    rendition_ = wanted;
    renditionKnown_ = true;
}

void TerminalDisplay::DrawCell(int index, Cell cell) {
    const int row = index / ScreenColumns;
    const int column = index % ScreenColumns;
    if (skipLastCell_ && index == PageCells - 1) {
        return;
    }
    MoveTo(row, column);
    SetRendition(RenditionOf(cell.attribute));
    const auto glyph = static_cast<std::size_t>(cell.character);
    pending_.append(glyphBytes_[glyph].data(), glyphLength_[glyph]);
    if (column + 1 < ScreenColumns) {
        ++termColumn_;
    } else {
        // At the right margin terminals differ (wrapped, or waiting to wrap): not known.
        termRow_ = -1;
        termColumn_ = -1;
    }
}

void TerminalDisplay::WriteThroughGap(int index) {
    const int row = index / ScreenColumns;
    const int column = index % ScreenColumns;
    const int gap = column - termColumn_;
    if (row != termRow_ || gap <= 0 || gap > MaxWrittenGap || !renditionKnown_) {
        return;
    }
    // A few unchanged cells in the colours in force cost less written again than a move.
    const int first = index - gap;
    for (int i = first; i < index; ++i) {
        const Cell kept = shadow_[static_cast<std::size_t>(i)];
        if (!(RenditionOf(kept.attribute) == rendition_) ||
            glyphLength_[kept.character] != 1) {
            return;
        }
    }
    for (int i = first; i < index; ++i) {
        DrawCell(i, shadow_[static_cast<std::size_t>(i)]);
    }
}

void TerminalDisplay::PlaceCursor() {
    const CursorStyle style = StyleOf(GetCursorShape());
    int level = 0;
    if (style != StyleHidden) {
        // Without a cursor-style control, the very visible cursor is the terminal's block.
        level = setStyle_ == nullptr && style == StyleBlock ? 2 : 1;
        MoveTo(std::clamp(CursorRow(), 0, ScreenRows - 1),
               std::clamp(CursorColumn(), 0, ScreenColumns - 1));
    }
    if (level != cursorLevel_) {
        Emit(cursorLevels_[level]);
        cursorLevel_ = level;
    }
}

void TerminalDisplay::Flush() {
    if (screen_ == nullptr) {
        return;
    }
    set_term(screen_);
    AdaptToSize();
    if (tooSmall_) {
        return;
    }
    pending_.clear();
    if (!shadowValid_) {
        // The whole page anew: the screen cleared, then every cell written. The first time
        // ncurses clears it and takes the terminal's full-screen mode; later clears go
        // through the front-end's own writes, which a stalled terminal cannot block for good.
        if (!fullScreenTaken_ || clear_ == nullptr) {
            werase(stdscr);
            clearok(curscr, TRUE);
            wnoutrefresh(stdscr);
            doupdate();
            fullScreenTaken_ = true;
        } else {
            Emit(clear_);
        }
        ForgetTerminalState();
    }
    for (int i = 0; i < PageCells; ++i) {
        const Cell cell = PageCell(i);
        if (!shadowValid_ || shadow_[static_cast<std::size_t>(i)] != cell) {
            WriteThroughGap(i);
            shadow_[static_cast<std::size_t>(i)] = cell;
            DrawCell(i, cell);
        }
    }
    shadowValid_ = true;
    PlaceCursor();
    const CursorStyle style = StyleOf(GetCursorShape());
    if (setStyle_ != nullptr && style != StyleHidden && style != shownShape_) {
        Emit(tparm(setStyle_, static_cast<long>(style), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L));
        shownShape_ = style;
    }
    if (!pending_.empty() && out_ != nullptr) {
        WriteOut(pending_.data(), pending_.size());
    }
}

} // namespace platform::live
