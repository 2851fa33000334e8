// The terminal front-end rendering into a pseudo-terminal: what a flush sends for the whole
// page and for one changed cell, colours, blink, cursor shapes, the too-small request and
// the restoring of the terminal.

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal/live/terminal_display.h"
#include "platform/process/reason.h"
#include "platform/terminal/text_page.h"

using namespace platform;
using namespace platform::live;

namespace {

// Gives the display a real terminal to write to: the display holds the slave side through out_ and
// in_, and the test reads the master side to see the bytes sent. The text page is global, so it is
// reset before and after each test.
class PtyDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        mode_ = SetUpLocale();
        ResetTextPage();
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        // Without this the read in Drain would block once the output is used up, and the test
        // would hang.
        fcntl(master_, F_SETFL, O_NONBLOCK);
        // The size must be set before Start, as a new pseudo-terminal has no size of its own.
        SetSize(80, 25);
        out_ = fdopen(slave, "w");
        // The second stream gets its own descriptor through dup, because each fclose in TearDown
        // closes the one it owns.
        in_ = fdopen(dup(slave), "r");
    }

    void TearDown() override {
        // Stop still writes to the terminal and sets its modes, so it has to come before the
        // streams are closed.
        display_.Stop();
        if (out_ != nullptr) {
            std::fclose(out_);
        }
        if (in_ != nullptr) {
            std::fclose(in_);
        }
        close(master_);
        ResetTextPage();
    }

    void SetSize(int columns, int rows) {
        struct winsize size {};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &size);
    }

    // The ASSERT leaves only this helper, not the test that called it; the reason filled in by the
    // display is printed with the failure.
    void Start(const char* term, GlyphMode mode) {
        char reason[platform::ReasonSize] = "";
        ASSERT_TRUE(display_.Start(out_, in_, term, mode, reason, sizeof reason)) << reason;
    }
    void Start(const char* term = "xterm-256color") { Start(term, mode_); }

    // Everything the terminal got since the last call.
    std::string Drain() {
        std::string got;
        char buffer[4096];
        for (;;) {
            // With nothing left the read fails at once instead of waiting, and that, like an end
            // of file, ends the loop.
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
            } else {
                return got;
            }
        }
    }

    std::string FlushAndDrain() {
        display_.Flush();
        return Drain();
    }

    // Row 0 starts with ABCDEFGHIJ, which the tests search for. The background goes up by one each
    // row and starts over after eight: row 1 has 0x17 and row 8 has 0x07 again, so the blink bit
    // stays clear.
    static void FillPage() {
        for (int i = 0; i < PageCells; ++i) {
            SetPageCell(i, {static_cast<std::uint8_t>('A' + i % 26),
                            static_cast<std::uint8_t>(0x07 + 0x10 * (i / 80 % 8))});
        }
    }

    GlyphMode mode_ = GlyphMode::Unicode;
    int master_ = -1;
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    TerminalDisplay display_;
};

TEST_F(PtyDisplayTest, FlushSendsThePageOnceAndThenOnlyWhatChanged) {
    ASSERT_EQ(mode_, GlyphMode::Unicode);
    FillPage();
    Start();
    const std::string page = FlushAndDrain();
    // The 80 by 25 cells hold a letter each, which makes 2000 bytes before the colours are added.
    EXPECT_GT(page.size(), 2000U);
    EXPECT_NE(page.find("ABCDEFGHIJ"), std::string::npos);

    EXPECT_EQ(FlushAndDrain().size(), 0U) << "nothing changed, nothing is sent";

    SetPageCell(5 * 80 + 10, {0xC9, 0x07}); // a frame corner
    const std::string one = FlushAndDrain();
    EXPECT_NE(one.find("\xE2\x95\x94"), std::string::npos) << "the corner as UTF-8";
    // Room for a move, colours, the three bytes of the corner and a move back, but far too little
    // for a repainted row.
    EXPECT_LT(one.size(), 40U);
}

TEST_F(PtyDisplayTest, ColoursAndBlink) {
    Start();
    EXPECT_EQ(display_.ColourDepth(), 16);
    struct Case {
        const char* name;
        // The low four bits are the foreground, the next three the background and the top bit the
        // blink. The PC counts blue as 1 and red as 4, ANSI the other way round, so 0x1E gives
        // background 44 and bright foreground 93.
        std::uint8_t attribute;
        const char* foreground;
        const char* background;
    };
    // Each after the one before: every row changes both colours, or the blink.
    const Case cases[] = {
        {"yellow on blue", 0x1E, "\033[93m", "\033[44m"},
        {"red on green", 0x24, "\033[31m", "\033[42m"},
        {"brown is the dim yellow", 0x06, "\033[33m", "\033[40m"},
        {"dark grey on cyan", 0x38, "\033[90m", "\033[46m"},
        {"blink", 0x9F, "\033[0;5m", "\033[97m"},
    };
    int cell = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new cell for each row, so that each flush has exactly one changed cell to send.
        SetPageCell(cell++, {'X', row.attribute});
        const std::string sent = FlushAndDrain();
        EXPECT_NE(sent.find(row.foreground), std::string::npos) << sent;
        EXPECT_NE(sent.find(row.background), std::string::npos) << sent;
    }
}

// What one typed character costs: written where the terminal's cursor stands, in the
// colours in force, it is the character alone; after the screen clock was drawn elsewhere in
// other colours, the one colour that differs comes with it (the flush that drew the clock
// put the cursor back), and a cursor move where the cursor stands elsewhere.
TEST_F(PtyDisplayTest, ATypedCharacterCostsOnlyWhatChanges) {
    Start();
    const int callField = 17 * 80 + 14; // row 18, column 15
    for (int i = 0; i < 14; ++i) {
        SetPageCell(callField + i, {' ', 0x2F}); // white on green
    }
    // Columns and rows count from 0 here, while the escape sequences count from 1: this is the
    // first cell of the field, which a move would call 18;15.
    SetCursorPosition(14, 17);
    FlushAndDrain();

    SetPageCell(callField, {'S', 0x2F});
    SetCursorPosition(15, 17);
    // This flush may still have to set up the colours, so only its length is checked, at the end;
    // the second one shows the lowest cost.
    const std::string first = FlushAndDrain();
    SetPageCell(callField + 1, {'P', 0x2F});
    SetCursorPosition(16, 17);
    const std::string second = FlushAndDrain();
    EXPECT_EQ(second, "P") << "in place and in the colours in force: the character alone";

    SetPageCell(70, {'0', 0x3F}); // the clock, white on cyan
    // The clock's own output is thrown away. What matters is the state it leaves: cyan background
    // in force and the cursor back in the field.
    FlushAndDrain();
    SetPageCell(callField + 2, {'9', 0x2F});
    SetCursorPosition(17, 17);
    const std::string afterClock = FlushAndDrain();
    // 0x3F and 0x2F share the white foreground, so no foreground sequence may appear.
    EXPECT_EQ(afterClock, "\033[42m9") << "the background, the character";
    SetCursorPosition(40, 10);
    FlushAndDrain();
    SetPageCell(callField + 3, {'X', 0x2F});
    SetCursorPosition(18, 17);
    // The cell is column 17, sent as 18. Writing X leaves the cursor on column 18, where it is
    // wanted, so no second move follows.
    EXPECT_EQ(FlushAndDrain(), "\033[18;18HX") << "a move, the character";
    EXPECT_LT(first.size(), 16U) << first;

    // A few unchanged cells in the colours in force are written again, being shorter than a
    // move; more, or in other colours, are passed over with a move. Backspace's step back is
    // one byte.
    SetPageCell(callField + 5, {'A', 0x2F});
    SetPageCell(callField + 9, {'B', 0x2F});
    // From column 18 one blank leads to A and three more lead to B, each gap shorter than the
    // eight bytes of a move. The cursor then has to go back to its place with a real move.
    EXPECT_EQ(FlushAndDrain(), " A   B\033[18;19H");
    SetPageCell(callField + 4, {'C', 0x2F});
    SetPageCell(17 * 80 + 40, {'D', 0x2F});
    // C is written where the cursor stands, but D is 21 cells further on, so a move is cheaper
    // than the blanks.
    EXPECT_EQ(FlushAndDrain(), "C\033[18;41HD\033[18;19H");
    SetPageCell(callField + 3, {' ', 0x2F});
    SetCursorPosition(17, 17);
    // One step back reaches the cell, the blank wipes it and moves the cursor on, and the second
    // step back puts it where the program wants it.
    EXPECT_EQ(FlushAndDrain(), "\b \b");
}

// With eight colours there is no bright yellow: the 0xE of 0x1E is sent as bold plus the plain
// yellow 33.
TEST_F(PtyDisplayTest, EightColourTerminalsShowBrightAsBold) {
    Start("xterm");
    EXPECT_EQ(display_.ColourDepth(), 8);
    SetPageCell(0, {'X', 0x1E});
    const std::string sent = FlushAndDrain();
    EXPECT_NE(sent.find("\033[0;1m"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\033[33m"), std::string::npos) << sent;
}

TEST_F(PtyDisplayTest, CursorPositionAndShape) {
    Start();
    struct Case {
        const char* name;
        std::uint8_t start, end;
        const char* expected;
    };
    // The block comes back between the two underlines because a shape already in force need not be
    // sent again, and the second underline would then have nothing to find.
    const Case cases[] = {
        {"0/31 is a block", 0, 31, "\033[1 q"},
        {"6/7 is an underline", 6, 7, "\033[3 q"},
        {"0/31 again", 0, 31, "\033[1 q"},
        {"30/31 is the thin line at the foot", 30, 31, "\033[3 q"},
        {"32/32 hides it", 32, 32, "\033[?25l"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetCursorShape(row.start, row.end);
        const std::string sent = FlushAndDrain();
        EXPECT_NE(sent.find(row.expected), std::string::npos) << sent;
    }
    // The last case hid the cursor, so it is shown again before its position is checked.
    SetCursorShape(6, 7);
    SetCursorPosition(20, 10);
    const std::string moved = FlushAndDrain();
    EXPECT_NE(moved.find("\033[11;21H"), std::string::npos) << moved;
}

TEST_F(PtyDisplayTest, ASmallTerminalIsAskedToGrowAndThenGetsEverything) {
    FillPage();
    // One column short is enough for the request to replace the page.
    SetSize(79, 25);
    Start();
    const std::string request = FlushAndDrain();
    EXPECT_TRUE(display_.TooSmall());
    EXPECT_NE(request.find("79x25"), std::string::npos);
    EXPECT_NE(request.find("Powieksz go do co najmniej 80x25"), std::string::npos);
    EXPECT_EQ(request.find("ABCDEFGHIJ"), std::string::npos);

    SetPageCell(0, {'Q', 0x07}); // the program goes on meanwhile
    // The change is kept in the page but not shown, and it must turn up in the full page sent
    // after the growth.
    EXPECT_EQ(FlushAndDrain().find('Q'), std::string::npos);

    SetSize(100, 30);
    // The pseudo-terminal is not the controlling terminal, so resizing it raises no SIGWINCH here
    // and the display has to be told by hand.
    TerminalDisplay::NoteResize();
    const std::string page = FlushAndDrain();
    EXPECT_FALSE(display_.TooSmall());
    EXPECT_NE(page.find("QBCDEFGHIJ"), std::string::npos);
}

TEST_F(PtyDisplayTest, GlyphsWithoutUtf8AreAsciiStandIns) {
    // Copied into a string, since a later setlocale call may overwrite the text it returned. The
    // locale belongs to the whole process and is put back at the end.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    Start("xterm-256color", GlyphMode::LocaleOrAscii);
    struct Case {
        std::uint8_t character;
        wchar_t expected;
    };
    // The corner 0xC9 becomes a plus sign, and the letter A, being ASCII already, stays as it is.
    const Case cases[] = {{0xC9, L'+'}, {0xCD, L'-'}, {0xBA, L'|'}, {0xB3, L'|'},
                          {0xDB, L'#'}, {0xB0, L'#'}, {'A', L'A'},  {0x18, L'^'}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.character);
        EXPECT_EQ(display_.GlyphOf(row.character), row.expected);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

// The PC character codes are looked up as code page 437, where 0xE1 is the sharp s, U+00DF.
TEST_F(PtyDisplayTest, UnicodeGlyphs) {
    Start();
    EXPECT_EQ(display_.GlyphOf(0xC9), L'\x2554');
    EXPECT_EQ(display_.GlyphOf(0xE1), L'\x00DF');
    EXPECT_EQ(display_.GlyphOf(0xDB), L'\x2588');
}

TEST_F(PtyDisplayTest, StopGivesTheTerminalBack) {
    // The modes are read before Start, so that they can be compared with those after Stop.
    struct termios before {};
    tcgetattr(fileno(in_), &before);
    Start();
    SetCursorShape(0, 31);
    FlushAndDrain();
    struct termios during {};
    tcgetattr(fileno(in_), &during);
    EXPECT_EQ(during.c_iflag & IXON, 0U) << "Ctrl-S and Ctrl-Q reach the program";
    EXPECT_NE(during.c_lflag & ISIG, 0U) << "Ctrl-C still raises SIGINT";
    // ISIG stays on for Ctrl-C, so the suspend and quit keys have to be disabled one by one to
    // reach the program as keys.
    EXPECT_EQ(during.c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(during.c_cc[VQUIT], _POSIX_VDISABLE);

    display_.Stop();
    const std::string sent = Drain();
    EXPECT_NE(sent.find("\033[2 q"), std::string::npos) << "cursor style reset";
    EXPECT_NE(sent.find("\033[?1049l"), std::string::npos) << "the normal screen back";
    struct termios after {};
    tcgetattr(fileno(in_), &after);
    // Only the bits for line input and echo are compared here, and the flow control bit below.
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
    EXPECT_EQ(after.c_iflag & IXON, before.c_iflag & IXON);
    display_.Stop(); // a second time does nothing
    EXPECT_EQ(Drain().size(), 0U);
}

TEST_F(PtyDisplayTest, CrashRestoreWritesTheResetAndTheModes) {
    struct termios before {};
    tcgetattr(fileno(in_), &before);
    Start();
    FlushAndDrain();
    // A free function without the display object, as a signal handler has no object at hand; it
    // works from what Start left behind.
    RestoreTerminalAfterCrash();
    const std::string sent = Drain();
    EXPECT_NE(sent.find("\033[?1049l"), std::string::npos);
    EXPECT_NE(sent.find("\033[?25h"), std::string::npos) << "the cursor visible";
    struct termios after {};
    tcgetattr(fileno(in_), &after);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
    RestoreTerminalAfterCrash(); // once only
    EXPECT_EQ(Drain().size(), 0U);
}

// The keyboard modes: the numeric keypad and Escape with Meta and Alt, asked for after the
// keypad-transmit string, and put back before the keypad is given back, on every way out.
TEST_F(PtyDisplayTest, KeyboardModesAreTakenAndPutBack) {
    // The s saves the terminal's own settings of both modes before h turns them on. On the way out
    // l turns them off and r brings the saved settings back, so l must come before r.
    const std::string modesOn = "\033>\033[?1036;1039s\033[?1036;1039h";
    const std::string modesOff = "\033[?1036;1039l\033[?1036;1039r";
    // The same display is started and stopped once per terminal, so Stop must leave it fit for
    // another Start.
    for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "linux"}) {
        SCOPED_TRACE(term);
        Start(term);
        const std::string started = Drain();
        const std::size_t on = started.find(modesOn);
        ASSERT_NE(on, std::string::npos) << started;
        // A null result means that the terminal's description has no such string, and then there
        // is no order to check.
        const char* smkx = TerminfoString("smkx");
        if (smkx != nullptr) {
            const std::size_t transmit = started.find(smkx);
            ASSERT_NE(transmit, std::string::npos);
            EXPECT_LT(transmit, on) << "numeric keypad after the terminal's keypad string";
        }
        // Fetched and copied before Stop, so that the comparison does not depend on the terminal
        // description still being loaded afterwards.
        const std::string rmkx = TerminfoString("rmkx") != nullptr ? TerminfoString("rmkx") : "";
        display_.Stop();
        const std::string stopped = Drain();
        const std::size_t off = stopped.find(modesOff);
        ASSERT_NE(off, std::string::npos) << stopped;
        if (!rmkx.empty()) {
            EXPECT_LT(off, stopped.find(rmkx));
        }
    }
    Start();
    Drain();
    RestoreTerminalAfterCrash();
    EXPECT_NE(Drain().find(modesOff), std::string::npos) << "the crash path puts them back too";
}

TEST(LocaleTest, WithoutAUtf8LocaleTheFrontEndTakesCUtf8) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* value : {"C", "POSIX"}) {
        SCOPED_TRACE(value);
        // LC_ALL overrides the other locale variables, so the machine's own settings cannot hide
        // the fallback.
        setenv("LC_ALL", value, 1);
        EXPECT_EQ(SetUpLocale(), GlyphMode::Unicode);
        EXPECT_NE(std::string(std::setlocale(LC_CTYPE, nullptr)).find("UTF"), std::string::npos);
    }
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
