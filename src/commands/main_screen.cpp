/*
 * Draws the fixed parts of the screen around the log and runs the paged help. DrawStatusPanel
 * paints the strips and the panel from programState, contestParams and keyerSettings, selecting a
 * window for each area, and ends in the log window; LoadKeyerConfig repaints it after a
 * configuration was loaded. ShowHelp works apart from the panel: it opens a dialog, has
 * DrawHelpPage paint a slice of HelpText before each key is read, and closes the dialog on Esc.
 */
#include "commands/main_screen.h"

#include <algorithm>
#include <iterator>

#include "console/dialog.h"
#include "console/keys.h"
#include "console/message_line.h"
#include "platform/terminal/text_output.h"
#include "console/text_utils.h"
#include "console/window_stack.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "editor/field_editors.h"
#include "editor/log_page.h"
#include "keyer/keyer_display.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "reports/keyer_config_dialogs.h"
#include "rig/rig_follow.h"
#include "voice/voice_keyer.h"

namespace {

constexpr std::string_view VersionText = "1.5\xE1";

// The help pages' lines; the quotation marks and arrows are bytes 22h, 18h and 19h.
constexpr std::string_view HelpText[] = {
    " K O M E N D Y                STRONA1               ESC,\x18,\x19",
    "DZWnnn,/DZW      -  podklad CW WLACZ / WYLACZ (nnn = ton)",
    "COM1..4,LPT1..2  -  skierow. wyjscia CW na COM1..4,LPT1..2",
    "SKR              -  skroty na CW WLACZ/WYLACZ",
    "SPR              -  stale sprawdzanie znaku WLACZ/WYLACZ",
    "CQCQnn           -  CQ automat WLACZ/WYLACZ (powtarzaj co nn sek)",
    "RTS              -  zmiana stanu RTS (dla opto-interface)",
    "QRQnn            -  przyspieszenie CW (nn = WPM))",
    "PAM              -  ilosc wolnej pamieci",
    "MNOZ             -  lista zrobionych mnoznikow",
    "LISTA            -  lista powiatow-mnoznikow",
    "QRB              -  QRB kalkulator",
    "FIXSP            -  staly prefiks SP WLACZ/WYL",
    "/xx              -  szukanie powiatu-mnoznika o skrocie \"xx\" ",
    "DB               -  BazaDanych WLACZ/WYLACZ",
    "CZAS (Alt-T)     -  ustawienie czasu / daty systemu",
    "DRUKUJLOG        -  wywolanie procedury drukowania logu",
    "ADIF             - wywolanie procedure konversji na format ADIF",
    "Komenda QRQnn powoduje zwiekszenie szybkosci nadawania danego bufora.",
    "Znak  +  zwieksza szybkosc o wartosc nn podana parametrem QRQnn, znak -",
    "zmniejsza szybkosc do wartosci podstawowej.",
    "Komenda CQCQnn powoduje wlaczenie/wyl. CQ automatu z powtarzaniem nn sek",
    "Drukowanie logu odbywa sie do pliku o tej samej nazwie z rozszerzeniem .",
    " K L A W I S Z E :",
    "PgUp,PgDn          -  zmiana strony w GORE /DOL",
    "Ctr-PgUp,Ctr-PgDn  -  szybkosc CW w GORE / DOL o 10 LPM",
    "Ctr-ArR,Ctr_ArL    -  szybkosc CW w GORE / DOL o 2 LPM",
    "Alt-F1..F3         -  zmiana emisji na SSB/CW/(FM na UKF)",
    "Alt-F4             -  zmiana pasma",
    "Sft-F1..Sft-F10    -  definicja klawiszy funkcyjnych (buforow CW)",
    "Alt-I              -  zmiena trybu zapisu( INSERT/OVERWRITE)",
    "Alt-K              -  CW z klawiatury WLACZ / WYLACZ",
    "Alt-F              -  zmiana DATY i CZASU w zapisanym QSO",
    "Alt-P              -  czesciowe sprawdzanie znaku",
    "Alt-F8,Alt-W,F11   -  usuniecie biezacego zapisu",
    "Ctr-Home,Ctr-End   -  przejscie kursora na POCZATEK / KONIEC logu",
    "Home,End           -  skok kursora na POCZATEK / KONIEC pola",
    "Alt-B,Alt-E        -  skok na POCZATEK / KONIEC logu",
    "Alt-1              -  skok do #QSO",
    "SPACJA             -  skok kursora z pola CALL <-> NRR i spowrotem",
    "Ctr-F1..Ctr-F4     -  zmiena stosunku elementow na CW",
    "Tab                -  powrot do poprzedniego pola",
    "Alt-S              -  szukanie okreslonego zapisu w polu CALL i #QSO",
    "Alt-D              -  szukanie zapisu z BDanych",
    "Alt-M              -  wygaszanie ekranu",
    "Alt-H              -  pomocnik (takze komenda \"POMOC\")",
    "Alt-X              -  zakonczenie pracy (takze komenda \"KONIEC\")",
    "Ctr-S              -  zapisanie aktualnej konfiguracji programu",
    "Ctr-L              -  zaladowanie wybranej konfiguracji programu",
    "+ (na koncu linii) -  zapisanie QSO + nadanie F3 ",
    "Alt-A              -  mapa pasma (strzalki, Enter - strojenie, Esc)",
    "Alt-Z              -  znak z pola CALL na mape pasma",
    "Alt-R              -  obrot anteny na azymut lokatora (UKF)",
    // The tools for a pile-up.
    " N O W E :",
    "ENTER              -  Enter nadaje F1 / F10 / F3 WLACZ/WYLACZ",
    "SPR/Alt-P --master -  lista: log, baza, plik znakow; 1 ZNAK: o znak obok",
    "10' 60' MX         -  QSO/h z 10 i 60 min, najwiecej w 60 min (ramka)",
    "NAZWA.KEY          -  ustawienia klucza z konca zawodow na ich starcie",
    // The project gives no web address of its own yet; the README says where to look.
    "Najnowsze wersje programu na :         see README",
};
constexpr int HelpLineCount = static_cast<int>(std::size(HelpText));
// The help dialog covers 25 rows; its frame takes the top and bottom ones, which leaves 23.
constexpr int HelpPageRows = 23;
static_assert(HelpLineCount == 59);
// Help lines start in column 6, so 72 characters end in column 77, inside the 78 columns between
// the frame's sides.
static_assert(std::all_of(std::begin(HelpText), std::end(HelpText),
                          [](std::string_view line) { return line.size() <= 72; }));

// Needs top from 0 to HelpLineCount - HelpPageRows, here 59 - 23 = 36; at 36, row 23 reads
// HelpText[58], the last line. The page is cleared first because a shorter line would not cover
// the one it replaces.
void DrawHelpPage(int top) {
    platform::ClearWindow();
    for (int row = 1; row <= HelpPageRows; ++row) {
        const std::string_view line = HelpText[top + row - 1];
        // A leading blank marks a heading and picks its colour, so an ordinary line must not be
        // indented.
        platform::SetTextColor(line.starts_with(' ') ? 11 : 14);
        platform::GoTo(6, row);
        platform::WriteText(line);
    }
}

// Both texts are four characters wide, so one written over the other leaves nothing behind.
std::string_view OnOff(bool on) {
    return on ? "WL. " : "WYL.";
}

} // namespace

void DrawStatusPanel(const LenStr<4>& keyingPort, const LenStr<12>& configName) {
    using namespace platform;
    SetTextBackground(3);
    SetWindow(62, 1, 80, 1);
    ClearWindow();
    WriteText(" Czas -");
    SetWindow(62, 24, 80, 25);
    ClearWindow();
    WriteText("   Alt-H   POMOC");
    DrawRigStrip();

    SetTextBackground(4);
    // The panel's window is 59 columns wide. The box below ends at column 54, which leaves room
    // beside it for the field drawn by DrawEnterSendsField at column 55.
    SetWindow(2, 1, 60, 7);
    ClearWindow();
    DrawDoubleBox(5, 1, 54, 3, 15);
    SetTextColor(15);
    GoTo(11, 2);
    WriteText("Z A W O D Y  T A L M I R  ver ");
    WriteText(VersionText);
    GoTo(5, 4);
    WriteText("P L I K   :   ");
    WriteText(UpperLatin(programState.contestName).View());
    GoTo(5, 5);
    WriteText("Z N A K   :   ");
    WriteText(contestParams.stationCall.View());
    WriteText(" ");
    GoTo(5, 6);
    WriteText("CW AKCEL. :   ");
    // The number stands in column 19, which is 5 plus the 14 characters of the label. QrqCommand
    // passes the same column and row to WritePanelField, so the two must be changed together.
    WriteNumber(keyerSettings.qrqStep);
    WriteText(" WPM");
    GoTo(5, 7);
    WriteText("PORT/RTS  :   ");
    WriteText(PanelPortText(keyingPort));
    WriteText("/0 V ");
    GoTo(33, 4);
    WriteText("DB / SPR  :  ");
    WriteText(programState.databaseUse ? "WL. / " : "WYL./ ");
    WriteText(OnOff(programState.partialCheck));
    GoTo(33, 5);
    WriteText("TON/SKR   :  ");
    // The tone starts in column 33 + 13 = 46, where SideToneCommand writes it anew. A three-digit
    // tone and " Hz / " take nine more columns, which puts the cutNumbers text in column 55, the
    // one CutNumbersCommand uses.
    WriteNumber(keyerSettings.toneHz);
    WriteText(" Hz / ");
    WriteText(OnOff(keyerSettings.cutNumbers));
    GoTo(33, 6);
    WriteText("SZYBK.CW  :  ");
    WriteNumber(keyerSettings.speedWpm);
    WriteText(" WPM");
    GoTo(33, 7);
    WriteText("KONFIGUR. :  ");
    if (configName.Empty()) {
        WriteText("STAND.  ");
    } else {
        // The name before its first dot; a name without one shows nothing before the blanks.
        const std::string_view name = configName.View();
        const std::size_t dot = name.find('.');
        WriteText(dot == std::string_view::npos ? std::string_view() : name.substr(0, dot));
        WriteText("    ");
    }
    // Has to come after the panel's ClearWindow, which would wipe the field.
    DrawEnterSendsField();
    voice::ShowPlayingMessage();
    // Comes last because the drawing above selects other windows, and the log's own output must
    // not land in the panel.
    SelectLogWindow();
}

// The cursor is read first because DrawStatusPanel moves it. When LoadConfig returns false, this
// function neither redraws the panel nor places the cursor.
void LoadKeyerConfig() {
    const int x = platform::WhereX();
    const int y = platform::WhereY();
    LenStr<12> loaded;
    if (LoadConfig(loaded)) {
        DrawStatusPanel(portName, loaded);
        ReturnToLogWindow(x, y);
    }
}

void DrawEnterSendsField() {
    WritePanelField(55, 1, "ENT:");
    WritePanelField(55, 2, programState.enterSends ? "WL. " : "WYL.");
}

// Holds sharedDialogSlot until Esc: another dialog opened in that slot meanwhile would make
// OpenDialog give back the cells saved from under the help.
void ShowHelp() {
    HideCursor();
    // Set before OpenDialog, which fills the dialog with the text attribute then in force.
    platform::SetTextBackground(1);
    OpenDialog(1, 1, 80, 25, " P O M O C ", DoubleFrame, sharedDialogSlot);
    int top = 0; // help lines scrolled off above the page
    KeyCode key = 0;
    do {
        DrawHelpPage(top);
        key = ReadKeyCode();
        // The bounds keep the page full: top stops at 0 going up, and at 36 going down, since 35 +
        // 23 is below 59 but 36 + 23 is not. Other keys just repaint the same page.
        if (key == KeyUp && top > 0) {
            --top;
        } else if (key == KeyDown && top + HelpPageRows < HelpLineCount) {
            ++top;
        }
    } while (key != KeyEsc);
    CloseDialog(sharedDialogSlot);
    ShowTypingCursor();
}
