/*
 * Checks the scrolling help page, the status panel and the beep by reading the emulated screen,
 * cursor, speaker and clock after each call. The help tests queue their keys first and then run
 * ShowHelp, which either returns or is broken off when the keys run out, leaving the page on the
 * screen to be compared. The panel tests set the program's shared state and compare the text and
 * colours that DrawStatusPanel makes of it. That state outlives a single call, so SetUp resets it,
 * and loops that break off the help run SetUp again for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/main_screen.h"
#include "console/keys.h"
#include "platform/process/exit_path.h"
#include "platform/terminal/keyboard.h"
#include "platform/sound/speaker.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"
#include "console/window_stack.h"
#include "core/contest_params.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "keyer/keyer_settings.h"
#include "support/platform_fixture.h"

using platform::test::AttributeAt;
using platform::test::RowText;
using platform::test::ScreenText;

namespace {

// The help pages as the operator sees them: the first page (lines 1 to 23) and the last
// (lines 37 to 59), the frame and its title around them.
constexpr const char* FirstHelpPage =
    "╔═════════════════════════════════ P O M O C ══════════════════════════════════╗\n"
    "║      K O M E N D Y                STRONA1               ESC,↑,↓              ║\n"
    "║     DZWnnn,/DZW      -  podklad CW WLACZ / WYLACZ (nnn = ton)                ║\n"
    "║     COM1..4,LPT1..2  -  skierow. wyjscia CW na COM1..4,LPT1..2               ║\n"
    "║     SKR              -  skroty na CW WLACZ/WYLACZ                            ║\n"
    "║     SPR              -  stale sprawdzanie znaku WLACZ/WYLACZ                 ║\n"
    "║     CQCQnn           -  CQ automat WLACZ/WYLACZ (powtarzaj co nn sek)        ║\n"
    "║     RTS              -  zmiana stanu RTS (dla opto-interface)                ║\n"
    "║     QRQnn            -  przyspieszenie CW (nn = WPM))                        ║\n"
    "║     PAM              -  ilosc wolnej pamieci                                 ║\n"
    "║     MNOZ             -  lista zrobionych mnoznikow                           ║\n"
    "║     LISTA            -  lista powiatow-mnoznikow                             ║\n"
    "║     QRB              -  QRB kalkulator                                       ║\n"
    "║     FIXSP            -  staly prefiks SP WLACZ/WYL                           ║\n"
    "║     /xx              -  szukanie powiatu-mnoznika o skrocie \"xx\"             ║\n"
    "║     DB               -  BazaDanych WLACZ/WYLACZ                              ║\n"
    "║     CZAS (Alt-T)     -  ustawienie czasu / daty systemu                      ║\n"
    "║     DRUKUJLOG        -  wywolanie procedury drukowania logu                  ║\n"
    "║     ADIF             - wywolanie procedure konversji na format ADIF          ║\n"
    "║     Komenda QRQnn powoduje zwiekszenie szybkosci nadawania danego bufora.    ║\n"
    "║     Znak  +  zwieksza szybkosc o wartosc nn podana parametrem QRQnn, znak -  ║\n"
    "║     zmniejsza szybkosc do wartosci podstawowej.                              ║\n"
    "║     Komenda CQCQnn powoduje wlaczenie/wyl. CQ automatu z powtarzaniem nn sek ║\n"
    "║     Drukowanie logu odbywa sie do pliku o tej samej nazwie z rozszerzeniem . ║\n"
    "╚══════════════════════════════════════════════════════════════════════════════╝";

constexpr const char* LastHelpPage =
    "╔═════════════════════════════════ P O M O C ══════════════════════════════════╗\n"
    "║     Home,End           -  skok kursora na POCZATEK / KONIEC pola             ║\n"
    "║     Alt-B,Alt-E        -  skok na POCZATEK / KONIEC logu                     ║\n"
    "║     Alt-1              -  skok do #QSO                                       ║\n"
    "║     SPACJA             -  skok kursora z pola CALL <-> NRR i spowrotem       ║\n"
    "║     Ctr-F1..Ctr-F4     -  zmiena stosunku elementow na CW                    ║\n"
    "║     Tab                -  powrot do poprzedniego pola                        ║\n"
    "║     Alt-S              -  szukanie okreslonego zapisu w polu CALL i #QSO     ║\n"
    "║     Alt-D              -  szukanie zapisu z BDanych                          ║\n"
    "║     Alt-M              -  wygaszanie ekranu                                  ║\n"
    "║     Alt-H              -  pomocnik (takze komenda \"POMOC\")                   ║\n"
    "║     Alt-X              -  zakonczenie pracy (takze komenda \"KONIEC\")         ║\n"
    "║     Ctr-S              -  zapisanie aktualnej konfiguracji programu          ║\n"
    "║     Ctr-L              -  zaladowanie wybranej konfiguracji programu         ║\n"
    "║     + (na koncu linii) -  zapisanie QSO + nadanie F3                         ║\n"
    "║     Alt-A              -  mapa pasma (strzalki, Enter - strojenie, Esc)      ║\n"
    "║     Alt-Z              -  znak z pola CALL na mape pasma                     ║\n"
    "║     Alt-R              -  obrot anteny na azymut lokatora (UKF)              ║\n"
    "║      N O W E :                                                               ║\n"
    "║     ENTER              -  Enter nadaje F1 / F10 / F3 WLACZ/WYLACZ            ║\n"
    "║     SPR/Alt-P --master -  lista: log, baza, plik znakow; 1 ZNAK: o znak obok ║\n"
    "║     10' 60' MX         -  QSO/h z 10 i 60 min, najwiecej w 60 min (ramka)    ║\n"
    "║     NAZWA.KEY          -  ustawienia klucza z konca zawodow na ich starcie   ║\n"
    "║     Najnowsze wersje programu na :         see README                        ║\n"
    "╚══════════════════════════════════════════════════════════════════════════════╝";

// One screen row of the help page, between the frame's sides.
std::string HelpRow(const char* page, int row) {
    // The page is taken apart on a copy. Rows count from 1 with the top frame as row 1, so help
    // line n of the first page is found in row n + 1.
    std::string text = page;
    // Each pass drops one row with its line break, so row 2 needs one pass and row 25 needs 24.
    // The row must not exceed 25: with no line break left, find() gives npos, npos + 1 is 0, and
    // nothing more is erased.
    for (int i = 1; i < row; ++i) {
        text.erase(0, text.find('\n') + 1);
    }
    // The last row has no line break behind it; find() then gives npos and substr returns all that
    // is left.
    return text.substr(0, text.find('\n'));
}

class MainScreenTest : public PlatformTest {
protected:
    // The help test loops also call this directly between cases, so it has to bring back the full
    // starting state by itself, whatever an interrupted help page has left open.
    void SetUp() override {
        ResetProgram();
        ResetWindowStack();
        platform::ResetExitPath();
        platform::ResetKeyboardState();
        platform::ResetTextPage();
        platform::ResetTextOutput();
    }

    // Shows the help pages with the keys; true when ShowHelp returned, false when it still
    // waits for a key.
    bool Help(const std::vector<KeyCode>& keys) {
        // All keys are queued before the help opens, because ShowHelp does not return between
        // them.
        for (KeyCode key : keys) {
            pc.keyboard.Press(key);
        }
        // The emulated keyboard throws when a key is asked for and none is left. That ends a help
        // page which would otherwise wait forever, and shows that no earlier key has closed it.
        try {
            ShowHelp();
            return true;
        } catch (const platform::test::KeyScriptExhausted&) {
            // The exception skips the closing of the help window, so its entry must be taken off
            // the window stack here. The page itself stays as drawn, and the callers read it after
            // a false result.
            ResetWindowStack();
            return false;
        }
    }
};

} // namespace

// With no keys at all the help draws its page once and stops at the first read, so this is the
// page as it opens. ASSERT is used since the screen would hold no help page if ShowHelp had
// returned.
TEST_F(MainScreenTest, TheFirstHelpPageShowsLines1To23) {
    ASSERT_FALSE(Help({}));
    EXPECT_EQ(ScreenText(), FirstHelpPage);
    // Comparing the text alone would not show which byte stands in the cell, so the two arrows are
    // also checked as raw codes. CharacterAt takes the column first, then the row.
    EXPECT_EQ(platform::test::CharacterAt(63, 2), 0x18); // the arrows are code page bytes
    EXPECT_EQ(platform::test::CharacterAt(65, 2), 0x19);
    EXPECT_TRUE(platform::CursorHidden());
}

TEST_F(MainScreenTest, AHelpLineIsLightCyanWhenItBeginsWithABlankElseYellow) {
    struct Cell {
        const char* name;
        std::vector<KeyCode> keys;
        int column;
        int row;
        std::uint8_t attribute;
    };
    const Cell cells[] = {
        {"line 1 begins with a blank",             {},                 8,  2,  0x1B},
        {"its leading blank is cyan too",          {},                 7,  2,  0x1B},
        {"line 2",                                 {},                 7,  3,  0x1E},
        {"line 23",                                {},                 7,  24, 0x1E},
        {"line 24 on the last row after one Down", {KeyDown},          8,  24, 0x1B},
        {"line 24 one row up after two",           {KeyDown, KeyDown}, 8,  23, 0x1B},
        {"line 25 below it stays yellow",          {KeyDown, KeyDown}, 7,  24, 0x1E},
        {"the title",                              {},                 36, 1,  0x70},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.name);
        // The case before left the help broken off in the middle, so the screen, window stack and
        // keyboard are reset before the next one opens.
        SetUp();
        ASSERT_FALSE(Help(cell.keys));
        EXPECT_EQ(AttributeAt(cell.column, cell.row), cell.attribute);
    }
}

TEST_F(MainScreenTest, UpAndDownScrollByOneLineWithinTheFiftyFourLines) {
    struct Row {
        const char* name;
        std::vector<KeyCode> keys;
        int firstLine; // the help line on the page's first row
    };
    // The round brackets matter: they build a vector of count times KeyDown, where braces would
    // make a list of two keys.
    const auto downs = [](int count) { return std::vector<KeyCode>(std::size_t(count), KeyDown); };
    std::vector<KeyCode> downUp = downs(5);
    downUp.push_back(KeyUp);
    std::vector<KeyCode> otherKeys = downs(1);
    otherKeys.insert(otherKeys.end(), {'x', KeyEnter, KeyPgDn, KeyHome, ' ', KeyTab, 'H', 'P'});
    const Row rows[] = {
        {"Up on the first page does nothing",             {KeyUp, KeyUp}, 1 },
        {"Down moves one line",                           downs(1),       2 },
        {"Up moves back",                                 downUp,         5 },
        {"36 times Down reach the last page",             downs(36),      37},
        {"Down on the last page does nothing",            downs(40),      37},
        {"other keys only redraw, H and P are no arrows", otherKeys,      2 },
    };
    // The first line is 1 plus the Downs less the Ups, held between 1 and 37. So 36 Downs give 37,
    // and 40 Downs give 37 as well.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        ASSERT_FALSE(Help(row.keys));
        const int first = row.firstLine;
        if (first == 1) {
            EXPECT_EQ(RowText(2), HelpRow(FirstHelpPage, 2));
        } else if (first == 37) {
            // The last page shares no row with the first one, so it is compared as a whole with
            // its own text.
            EXPECT_EQ(ScreenText(), LastHelpPage);
        } else {
            // Line n of the first page moved up by first - 1 rows.
            EXPECT_EQ(RowText(2), HelpRow(FirstHelpPage, first + 1));
            // The last line of the first page moves up as well. With first = 5 it is expected in
            // row 24 - 5 + 1 = 20, so the two checks hold both ends of the part that the pages
            // share.
            EXPECT_EQ(RowText(24 - first + 1), HelpRow(FirstHelpPage, 24));
        }
    }
}

// The help is opened over a window with its own colours, text and cursor, and all of these are
// compared after Esc. The keys before Esc must not end the help; if one did, ShowHelp would return
// early with the later keys still queued.
TEST_F(MainScreenTest, OnlyEscLeavesTheHelpAndGivesTheScreenBack) {
    platform::SetTextBackground(2);
    platform::SetTextColor(15);
    platform::SetWindow(2, 9, 60, 19);
    platform::ClearWindow();
    // The position counts within the window that begins at column 2, row 9, so the text starts at
    // screen column 15, row 11. That is the cell whose attribute is checked below.
    platform::GoTo(14, 3);
    platform::WriteText("SP9TAL");
    const std::string before = ScreenText();
    const platform::WindowRect window = platform::CurrentWindow();
    // The second pass compares with the same saved screen, so it also relies on the first pass
    // having given everything back.
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "insert mode" : "overwrite mode");
        programState.insertMode = insert;
        ASSERT_TRUE(Help({KeyDown, 'q', KeyEnter, KeyF(1), KeyEsc}));
        EXPECT_EQ(ScreenText(), before);
        // The cell keeps white on green, although the text attribute for new output is left at
        // 0x1F. What is on the page and what is written next are separate.
        EXPECT_EQ(AttributeAt(15, 11), 0x2F);
        EXPECT_EQ(platform::CurrentWindow(), window);
        // The colours are those the help opened with: the caller sets its own again.
        EXPECT_EQ(platform::TextAttribute(), 0x1F);
        // Writing six characters from column 14 had left the cursor in column 20, and the help
        // must put it back there, counted within the restored window.
        EXPECT_EQ(platform::WhereX(), 20);
        EXPECT_EQ(platform::WhereY(), 3);
        // The help hides the cursor, so its shape has to be set anew on leaving, and insertMode
        // decides which: the first value is 0 in insert mode and 30 in overwrite mode.
        EXPECT_EQ(platform::GetCursorShape(),
                  (platform::CursorShape{static_cast<std::uint8_t>(insert ? 0 : 30), 31}));
    }
}

TEST_F(MainScreenTest, TheHelpOpensOnItsFirstPageEveryTime) {
    ASSERT_TRUE(Help({KeyDown, KeyDown, KeyDown, KeyEsc}));
    ASSERT_FALSE(Help({}));
    EXPECT_EQ(ScreenText(), FirstHelpPage);
}

// The name is cut at its first dot: CONTEST.SET gives CONTEST, A.B.SET gives A. Without a dot
// nothing is left to show, while the empty name is a case of its own and gives STAND.
TEST_F(MainScreenTest, TheConfigurationNameShowsTheTextBeforeItsFirstDot) {
    struct Row {
        const char* name;
        const char* configName;
        const char* shown; // from panel column 33, the label included
    };
    const Row rows[] = {
        {"no configuration",                   "",            "KONFIGUR. :  STAND.  "   },
        {"a loaded file",                      "CONTEST.SET", "KONFIGUR. :  CONTEST    "},
        {"only the first dot counts",          "A.B.SET",     "KONFIGUR. :  A    "      },
        {"a name without a dot shows nothing", "NODOT",       "KONFIGUR. :      "       },
        {"a name beginning with a dot",        ".SET",        "KONFIGUR. :      "       },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A longer name shown before is cleared away with the panel.
        DrawStatusPanel("COM1", "LONGNAME.SET");
        DrawStatusPanel("COM1", row.configName);
        // Columns 34 to 60 are 27 cells, and the expected text is filled up with blanks to that
        // width. It must not be longer than 27, or the unsigned subtraction wraps round.
        EXPECT_EQ(RowText(7, 34, 60),
                  std::string(row.shown) + std::string(27 - std::string(row.shown).size(), ' '));
    }
}

// The values set here are chosen to be told apart in the panel, and the contest name is given in
// small letters to show that it appears in capitals. The RTS level and the Enter option are not
// set, so "0 V" and the WYL. beside the box come from the state after SetUp.
TEST_F(MainScreenTest, TheStatusPanelShowsTheContestStationAndOptions) {
    programState.contestName = "test";
    contestParams.stationCall = "SP9TAL";
    programState.databaseUse = true;
    programState.partialCheck = false;
    keyerSettings.qrqStep = 6;
    keyerSettings.toneHz = 600;
    keyerSettings.cutNumbers = true;
    keyerSettings.speedWpm = 28;
    DrawStatusPanel("LPT1", "CONTEST.SET");
    // Beside the box at the top right: Enter that sends, off.
    EXPECT_EQ(ScreenText(1, 7),
              "     ╔════════════════════════════════════════════════╗ENT:   Czas -\n"
              "     ║     Z A W O D Y  T A L M I R  ver 1.5ß         ║WYL.\n"
              "     ╚════════════════════════════════════════════════╝\n"
              "     P L I K   :   TEST          DB / SPR  :  WL. / WYL.\n"
              "     Z N A K   :   SP9TAL        TON/SKR   :  600 Hz / WL.\n"
              "     CW AKCEL. :   6 WPM         SZYBK.CW  :  28 WPM\n"
              "     PORT/RTS  :   LPT1/0 V      KONFIGUR. :  CONTEST");
    // RowText keeps the blanks at the end of a row, while ScreenText above leaves them out, which
    // is why its rows differ in length.
    EXPECT_EQ(RowText(24, 62, 80), "   Alt-H   POMOC   ");
    // The mask 0x70 keeps only the background bits, as the text colour is of no interest in these
    // cells: 0x40 is red, 0x30 cyan and 0x00 black.
    EXPECT_EQ(AttributeAt(2, 1) & 0x70, 0x40);   // the panel is red
    EXPECT_EQ(AttributeAt(6, 4), 0x4F);          // white labels on red
    EXPECT_EQ(AttributeAt(6, 1), 0x4F);          // the box
    EXPECT_EQ(AttributeAt(62, 1) & 0x70, 0x30);  // the clock strip is cyan
    EXPECT_EQ(AttributeAt(80, 25) & 0x70, 0x30); // the help strip too
    EXPECT_EQ(AttributeAt(61, 4) & 0x70, 0x00);  // the column between stays
    // The output is back in the log window, white on green.
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::TextAttribute(), 0x2F);
}

// The times are compared to the microsecond, which works because the test reads the emulated
// clock: the only time that may pass between the two events is the wait inside Beep.
TEST_F(MainScreenTest, BeepSounds300HzForHalfASecond) {
    // Beep must find an empty list, as the count of two below takes in every recorded event.
    pc.speaker.ClearEvents();
    const std::int64_t start = pc.clock.MonotonicMicros();
    platform::Beep();
    const auto events = pc.speaker.Events();
    // ASSERT ends the test here if an event is missing, before the list is indexed.
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].toneHz, 300);
    EXPECT_EQ(events[0].atMicros, start);
    // A tone of 0 is the speaker being switched off, so the second event marks the end of the
    // beep.
    EXPECT_EQ(events[1].toneHz, 0);
    EXPECT_EQ(events[1].atMicros, start + 500'000);
    EXPECT_EQ(pc.speaker.CurrentToneHz(), 0);
}
