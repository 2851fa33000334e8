#pragma once
// The live front-end of the text page: the 2000 cells drawn on the terminal through ncurses,
// code page 437 as Unicode, the PC's 16 foreground and 8 background colours and blink, and
// the hardware cursor with its shape. A shadow of what was last sent keeps each flush down
// to the cells that changed, and the front-end writes them itself from the terminfo
// strings, remembering where the terminal's cursor stands and which colours and modes it is
// set to: a changed cell costs a cursor move only where the cursor is not already there,
// and a colour or mode only where it differs from the one in force. A terminal smaller than
// 80x25 shows a request to enlarge it instead, and gets the whole page again once it is
// large enough.
//
// One display is live at a time: ncurses keeps one current screen, and the exit path must
// reach the terminal from a plain function (RestoreTerminal).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/terminal/display.h"
#include "platform/terminal/live/terminal_writer.h"
#include "platform/terminal/text_page.h"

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
    // $TERM). False, with the message in reason, when the terminal cannot be used.
    bool Start(std::FILE* out, std::FILE* in, const char* termName, GlyphMode mode, char* reason,
               std::size_t reasonSize);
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
    // The terminal's modes and colours for an attribute byte, as this terminal shows them.
    struct Rendition {
        bool bold = false;
        bool blink = false;
        bool reverse = false;
        short foreground = -1; // terminal colour numbers; -1: no colours
        short background = -1;
        friend bool operator==(const Rendition&, const Rendition&) = default;
    };

    void SetUpColours();
    void SetUpOutput();
    void AdaptToSize();
    Rendition RenditionOf(std::uint8_t attribute) const;
    void Emit(const char* sequence);
    void MoveTo(int row, int column);
    void SetRendition(const Rendition& wanted);
    void DrawCell(int index, Cell cell);
    // Before a changed cell a little to the right of the cursor: the unchanged cells between
    // written again where that is shorter than a move.
    void WriteThroughGap(int index);
    void DrawTooSmall();
    void PlaceCursor();
    void WriteControl(const char* sequence);
    void ForgetTerminalState();
    // The front-end's own writes, through the writer (terminal_writer.h): what ncurses left
    // in the stream goes first.
    void WriteOut(const char* data, std::size_t size);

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

    // The terminfo strings the cells are written with.
    static constexpr int MaxWrittenGap = 3;
    const char* cup_ = nullptr;
    const char* clear_ = nullptr;
    const char* cub1_ = nullptr;
    const char* sgr_ = nullptr;
    const char* sgr0_ = nullptr;
    const char* setaf_ = nullptr;
    const char* setab_ = nullptr;
    const char* bold_ = nullptr;
    const char* blink_ = nullptr;
    const char* rev_ = nullptr;
    const char* cursorLevels_[3] = {}; // civis, cnorm, cvvis
    bool skipLastCell_ = false; // writing it would scroll a terminal with plain margins
    // Each code page 437 byte as the bytes of its glyph in the locale's encoding.
    std::array<std::array<char, 8>, 256> glyphBytes_{};
    std::array<std::uint8_t, 256> glyphLength_{};
    // What the terminal is known to show: cursor position (-1: not known), rendition,
    // cursor visibility (-1: not known).
    int termRow_ = -1;
    int termColumn_ = -1;
    bool renditionKnown_ = false;
    Rendition rendition_;
    int cursorLevel_ = -1;
    std::string pending_; // the output of one flush, written at once
    TerminalWriter writer_;
    bool fullScreenTaken_ = false; // ncurses has cleared the screen once
};

// A string capability of the current terminal's description, or nullptr.
const char* TerminfoString(const char* name);

// Puts the terminal back after a crash, from inside the signal handler: only write(2) of a
// prepared reset string and tcsetattr of the saved modes.
void RestoreTerminalAfterCrash();

// The terminal modes the keyboard needs: no flow control (Ctrl-S and Ctrl-Q reach the
// program), no suspend or quit characters (a stopped program could leave the transmitter
// keyed), no literal-next; Ctrl-C still raises SIGINT. False when the terminal refuses
// them.
bool SetKeyboardModes(int inputFd);

} // namespace platform::live
