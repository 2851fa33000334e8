#pragma once
// The live front-end of the text page: the 2000 cells drawn on the terminal through ncurses,
// code page 437 as Unicode, the PC's 16 foreground and 8 background colours and blink, and
// the hardware cursor with its shape. A shadow of what was last sent keeps each flush down
// to the cells that changed. A terminal smaller than 80x25 shows a request to enlarge it
// instead, and gets the whole page again once it is large enough.
//
// One display is live at a time: ncurses keeps one current screen, and the exit path must
// reach the terminal from a plain function (RestoreTerminal).

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/platform/display.h"
#include "console/platform/text_page.h"

struct screen; // ncurses

namespace platform::live {

// How characters reach the terminal: Unicode where the locale is UTF-8; otherwise each glyph
// the locale's character set holds, and plain ASCII stand-ins for the rest.
enum class GlyphMode { Unicode, LocaleOrAscii };

// Sets the locale for the front-end: the environment's, or C.UTF-8 where that names no
// UTF-8 character set (an unset LANG, "C", "POSIX"). Returns the glyph mode that results.
GlyphMode SetUpLocale();

class TerminalDisplay final : public Display {
public:
    TerminalDisplay() = default;
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    // Takes the terminal: out and in are its streams, termName its terminfo name (nullptr:
    // $TERM). False, with the reason in error, when the terminal cannot be used.
    bool Start(std::FILE* out, std::FILE* in, const char* termName, GlyphMode mode,
               std::string& error);
    // Gives the terminal back as it was (endwin); safe more than once.
    void Stop();
    bool Started() const { return screen_ != nullptr; }

    void Flush() override;

    // The terminal changed its size: the next flush adapts and draws everything anew.
    static void NoteResize();

    // The glyph sent for a code page 437 byte.
    wchar_t GlyphOf(std::uint8_t character) const { return glyphs_[character]; }
    bool TooSmall() const { return tooSmall_; }
    // Colour pairs in use: 16 (bright foregrounds as colours), 8 (bright as bold), 0 (none).
    int ColourDepth() const { return colourDepth_; }

private:
    void SetUpColours();
    void AdaptToSize();
    void DrawCell(int index, Cell cell);
    void DrawTooSmall();
    void PlaceCursor();
    void WriteControl(const char* sequence);

    ::screen* screen_ = nullptr;
    std::FILE* out_ = nullptr;
    std::array<wchar_t, 256> glyphs_{};
    std::array<Cell, PageCells> shadow_{};
    bool shadowValid_ = false;
    bool tooSmall_ = false;
    int colourDepth_ = 0;
    int shownShape_ = -1; // the cursor style last sent
    const char* setStyle_ = nullptr;   // DECSCUSR (Ss), when the terminal has it
    const char* resetStyle_ = nullptr; // Se
};

// A string capability of the current terminal's description, or nullptr.
const char* TerminfoString(const char* name);

// Puts the terminal back after a crash, from inside the signal handler: only write(2) of a
// prepared reset string and tcsetattr of the saved modes.
void RestoreTerminalAfterCrash();

// The terminal modes the keyboard needs: no flow control (Ctrl-S and Ctrl-Q reach the
// program), no suspend or quit characters (a stopped program could leave the transmitter
// keyed), no literal-next; Ctrl-C still raises SIGINT.
void SetKeyboardModes(int inputFd);

} // namespace platform::live
