/*
 * Drives ContestSetup() with scripted keys and checks what the form leaves behind: the screen, the
 * contest parameters, the program state, the keying register and the lines of TEST.PAR. UsePorts
 * builds the machine, Type and Press queue the keys, and Run then lets the form consume them and
 * reports how it ended. A form that asks for more keys than the script holds ends as WaitsForKey
 * with its screen intact, so a half-filled form or an open window can be examined. Results live in
 * globals and files, so tests that run the form repeatedly reset both first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/exit_path.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"
#include "console/window_stack.h"
#include "core/contest_params.h"
#include "core/contest_setup.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "scoring/locator.h"
#include "support/platform_fixture.h"

using platform::test::AttributeAt;
using platform::test::RowText;
using platform::test::ScreenText;

namespace {

// How a run of the form ended.
enum class Ending { Returned, Exited, WaitsForKey };

// A test that needs other ports, or a second pass, calls UsePorts again; it rebuilds what SetUp
// made but leaves the queued keys, which pc.keyboard.Clear() removes.
class ContestSetupTest : public PlatformTest {
protected:
    // One serial and one parallel port give the port chooser two entries, with the bar on the
    // second, LPT1.
    void SetUp() override { UsePorts(1, 1); }

    // A machine with these ports, an empty directory, and the program as start-up leaves it
    // before the form.
    void UsePorts(int serialPorts, int parallelPorts) {
        // A TEST.PAR left by an earlier pass would satisfy the file checks of the next one.
        for (const std::string& name : pc.files.Names()) {
            std::filesystem::remove(std::string(pc.files.Root()) + "/" + name);
        }
        // The parameters, the current band and mode and the keyer settings are globals, so without
        // these resets a pass would start with the values of the one before.
        ResetProgram();
        ResetWindowStack(); // a run stopped by the key script leaves its windows open
        platform::ResetExitPath();
        platform::ResetKeyboardState();
        platform::ResetTextPage();
        platform::ResetTextOutput();
        // The ports are mapped before ReadPortTables, so that the program picks up the counts of
        // this pass.
        pc.MapPorts(serialPorts, parallelPorts);
        ReadPortTables();
        // The form turns this into upper case: it shows TEST.LOG and TEST.PAR, and the tests look
        // for those names.
        programState.contestName = "test";
        // None of the ports in the chooser tests sets this value, so finding it afterwards means
        // that the form left the register alone.
        keyerSettings.keyingRegister = 0x2E8;
    }

    void Type(std::string_view text) { pc.keyboard.Type(text); }
    void Press(std::initializer_list<KeyCode> keys) { pc.keyboard.Press(keys); }

    // The five text fields typed and each ended with Enter.
    void TypeStation(std::string_view call = "SP9TAL", std::string_view report = "KZ") {
        // An empty text sends only its Enter, which is how a test leaves the report blank.
        for (std::string_view text : {call, report, std::string_view("JAN KOWALSKI"),
                                      std::string_view("UL. DLUGA 1"), std::string_view("GORA")}) {
            Type(text);
            Type("\r");
        }
    }

    // The keys have to be queued before this call, because the form runs to its end inside it.
    // Both ways of stopping early arrive as exceptions: ProgramExit when the program ends itself,
    // KeyScriptExhausted when it wants a key that the script no longer has.
    Ending Run() {
        try {
            ContestSetup();
            return Ending::Returned;
        } catch (const platform::test::ProgramExit& exit) {
            // Written only on this path, so the code means something only after Ending::Exited.
            exitCode_ = exit.exitCode;
            return Ending::Exited;
        } catch (const platform::test::KeyScriptExhausted&) {
            return Ending::WaitsForKey;
        }
    }

    // Splits the file at CR LF and drops the separators. For "AB\r\nC\r\n" the first end is 2 and
    // start moves to 4, the second end is 5 and start moves to 7, the size of the text, which
    // gives the lines AB and C.
    std::vector<std::string> ParamLines() const {
        std::vector<std::string> lines;
        const std::string text = pc.files.ReadFile("TEST.PAR");
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        // Text after the last CR LF is not returned as a line but fails here. EXPECT is used
        // because ASSERT returns without a value and so cannot stand in a function that returns
        // one.
        EXPECT_EQ(start, text.size()) << "the file does not end with CR LF";
        return lines;
    }

    // The file of the station TypeStation types in, with the default messages of its call;
    // the answers F2 and F10 send the county KZ on HF, the serial and the locator on 2 m.
    static std::vector<std::string> StationFile(const char* category, const char* keyingRegister,
                                                const char* locator) {
        // Held as a string because == on two char pointers would compare addresses, not texts.
        const std::string band = category;
        const bool twoMetre = band == "UKF" || band == "DO KONTR.UKF";
        const std::string exchange = twoMetre ? "%2 %3 " + std::string(locator) : "%2 KZ";
        return {"SP9TAL", "KZ", "JAN KOWALSKI", "UL. DLUGA 1", "GORA", category, keyingRegister,
                locator,
                // F1 to F10
                "CQ TEST  SP9TAL  SP9TAL", exchange, "TU  SP9TAL", "SP9TAL", "%1", "QRZ ? SP9TAL",
                "RST?", "?", "SRI QSO B4 ", "%1#### " + exchange,
                // the working time and the database option
                "0", "FALSE"};
    }

    // Starts at a value no test expects, so a check of the code cannot pass before an exit has set
    // it.
    int exitCode_ = -1;
};

} // namespace

TEST_F(ContestSetupTest, TheFormShowsItsFrameTitleLabelsAndFileNames) {
    // No key is queued, so the form draws itself completely and stops at its first question.
    ASSERT_EQ(Run(), Ending::WaitsForKey);
    EXPECT_EQ(ScreenText(1, 22),
              "╔═════════════════════════════════════════════════════════════════════════════╗\n"
              "║              Z A W O D Y    T A L M I R ver. 1.5ß                           ║\n"
              "╠═════════════════════════════════════════════════════════════════════════════╣\n"
              "║                                                                             ║\n"
              "║   Z  N  A  K      :                                                         ║\n"
              "║                                                                             ║\n"
              "║   RAPORT NADAWANY :                       (np:. S   KZ  SF/15)              ║\n"
              "║                                                                             ║\n"
              "║   OPERATOR        :                                                         ║\n"
              "║                                                                             ║\n"
              "║   ADRES STALY     :                                                         ║\n"
              "║                                                                             ║\n"
              "║   ADRES TERENOWY  :                                                         ║\n"
              "║                                                                             ║\n"
              "║   KATEGORIA       :                                                         ║\n"
              "║                                                                             ║\n"
              "║   L O K A T O R   :                                                         ║\n"
              "║                                                                             ║\n"
              "║                                                                             ║\n"
              "║                                                                             ║\n"
              "╚═════════════════════════════════════════════════════════════════════════════╝\n"
              "    NAZWA PLIKU :  TEST.LOG  &  TEST.PAR              ESC - zakoncz...");
    // ScreenText gives UTF-8, so the stored byte is checked separately: 0xE1 is the place of ß in
    // code page 437.
    EXPECT_EQ(platform::test::CharacterAt(51, 2), 0xE1); // the ß of the version
    struct Cell {
        const char* name;
        int column;
        int row;
        std::uint8_t attribute;
    };
    // One cell stands for each differently placed part of the form. In a text attribute the low
    // four bits are the text colour and the bits above them the background, which is black in all
    // these cells.
    const Cell cells[] = {
        {"frame corner", 1,  1,  0x01},
        {"divider",      40, 3,  0x01},
        {"title",        16, 2,  0x0B},
        {"label",        5,  17, 0x0F},
        {"hint",         45, 7,  0x0F},
        {"file names",   5,  22, 0x0C},
        {"Esc hint",     70, 22, 0x0C},
        {"empty field",  26, 5,  0x07},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.name);
        EXPECT_EQ(AttributeAt(cell.column, cell.row), cell.attribute);
    }
    // The cursor waits in the call field.
    EXPECT_EQ(platform::CursorColumn() + 1, 26);
    // CursorColumn and CursorRow count from 0, while the screen helpers count from 1, hence the +
    // 1.
    EXPECT_EQ(platform::CursorRow() + 1, 5);
}

TEST_F(ContestSetupTest, AUkfContestGetsItsCategoryBandModeAndFile) {
    // The mode starts with a value other than the expected 1, so the check below passes only if
    // the category overwrites it.
    programState.currentMode = 2;
    TypeStation();
    Type("4\r");                 // the category by its hot key
    Type("jo90ab\r");            // upper-cased
    Press({KeyEnter, KeyEnter}); // the port the bar starts on, then the confirmation
    ASSERT_EQ(Run(), Ending::Returned);
    EXPECT_EQ(contestParams.category, "UKF");
    EXPECT_EQ(programState.currentBand, 3);
    EXPECT_EQ(programState.currentMode, 1);
    // 890 is 0x37A, the register of LPT1, on which the bar of the port chooser starts.
    EXPECT_EQ(ParamLines(), StationFile("UKF", "890", "JO90AB"));
    // The station's own position comes from the locator.
    double lon = 0;
    double lat = 0;
    LocatorToLonLat("JO90AB", lon, lat);
    EXPECT_DOUBLE_EQ(ownLon, lon);
    EXPECT_DOUBLE_EQ(ownLat, lat);
    // The chosen texts stand on the form.
    EXPECT_EQ(RowText(15, 26, 40), "UKF            ");
    // The accepting Enter returns from the form without clearing it, so the hint of the
    // confirmation still follows the locator.
    EXPECT_EQ(RowText(17, 26, 72), "JO90AB      <ENTER> = akceptuj, ↓↑ = od nowa...");
}

// The expected values are read from CategoryTable itself. This proves that a menu row reaches its
// own table entry and is carried into the parameters, the state and the file, not that the values
// in the table are right.
TEST_F(ContestSetupTest, EveryCategoryRowSetsItsCategoryBandAndMode) {
    for (std::size_t row = 0; row < std::size(CategoryTable); ++row) {
        const CategoryChoice& choice = CategoryTable[row];
        SCOPED_TRACE(choice.menuText);
        UsePorts(1, 1);
        // UsePorts does not touch the key script, so it is emptied here before the next row's keys
        // go in.
        pc.keyboard.Clear();
        TypeStation();
        // The bar starts on the first category, so row 0 needs no Down and row 5 needs five.
        for (std::size_t down = 0; down < row; ++down) {
            Press({KeyDown});
        }
        // The Enters in turn choose the category, end the locator, take the port under the bar and
        // accept the form.
        Type("\rJO90AB\r\r\r");
        ASSERT_EQ(Run(), Ending::Returned);
        EXPECT_EQ(contestParams.category, choice.category);
        EXPECT_EQ(programState.currentBand, choice.band);
        EXPECT_EQ(programState.currentMode, choice.mode);
        EXPECT_EQ(ParamLines().at(5), choice.category);
    }
}

TEST_F(ContestSetupTest, TheCategoryWindowListsTheSixCategoriesWithTheBarOnTheFirst) {
    // The script ends with the fifth text field, so the form stops with the category window open
    // and the bar unmoved.
    TypeStation();
    ASSERT_EQ(Run(), Ending::WaitsForKey);
    // ScreenText takes the first and last row and then the first and last column, whereas
    // AttributeAt takes the column before the row.
    EXPECT_EQ(ScreenText(4, 11, 56, 78), "╔═════ KATEGORIA ═════╗\n"
                                         "║   1. GR1 (nadmor)   ║\n"
                                         "║   2. GR2 (pozost)   ║\n"
                                         "║   3. GR3 (QRP)      ║\n"
                                         "║   4. GR4 (UKF)      ║\n"
                                         "║   5. SPR LOG KF     ║\n"
                                         "║   6. SPR LOG UKF    ║\n"
                                         "╚═════════════════════╝");
    EXPECT_EQ(AttributeAt(64, 4), 0x0E); // the title
    EXPECT_EQ(AttributeAt(56, 4), 0x0F); // the frame
    EXPECT_EQ(AttributeAt(58, 5), 0x27); // the bar: the background XOR 20h
    // The row below keeps the plain attribute: the bar covers the selected entry only.
    EXPECT_EQ(AttributeAt(58, 6), 0x07);
}

TEST_F(ContestSetupTest, ThePortChooserListsSerialThenParallelPortsWithTheBarOnTheSecond) {
    TypeStation();
    // The category and the locator are answered and the port is not, so the run stops in the port
    // chooser.
    Type("1\rJO90AB\r");
    ASSERT_EQ(Run(), Ending::WaitsForKey);
    EXPECT_EQ(ScreenText(10, 13, 57, 73), "╔═══ CW PORT ═══╗\n"
                                          "║   1. COM1     ║\n"
                                          "║   2. LPT1     ║\n"
                                          "╚═══════════════╝");
    // The mask keeps the three background bits, so the text colour does not matter here. A cell of
    // the bar with 0x27 gives 0x20, a plain cell with 0x07 gives 0.
    EXPECT_EQ(AttributeAt(59, 11) & 0x70, 0x00);
    EXPECT_EQ(AttributeAt(59, 12) & 0x70, 0x20);
    // The category chosen before stands on the form.
    EXPECT_EQ(RowText(15, 26, 34), "KF NADMOR");
    EXPECT_EQ(RowText(17, 26, 31), "JO90AB");
}

TEST_F(ContestSetupTest, ThePortChoiceSetsTheKeyingRegister) {
    struct Row {
        const char* name;
        int serialPorts;
        int parallelPorts;
        std::vector<KeyCode> keys; // in the port chooser, up to and with Enter
        std::uint16_t keyingRegister;
    };
    // Entries are numbered through, serial ports first, and the bar starts on the second. With
    // four serial and three parallel ports, LPT1 is entry 5: three Downs from entry 2 reach it,
    // while the key 5 is ignored and Enter then takes entry 2, COM2. Esc closes the chooser by
    // itself, so its row has no Enter. Without ports no chooser opens, and the next key already
    // belongs to the confirmation.
    const Row rows[] = {
        {"Enter on the second entry keys the parallel port", 1, 1, {KeyEnter},                            0x37A},
        {"hot key 1: COM1",                                  1, 1, {'1', KeyEnter},                       0x3FC},
        {"Up: COM1",                                         1, 1, {KeyUp, KeyEnter},                     0x3FC},
        {"Esc keeps the second entry",                       1, 1, {KeyEsc},                              0x37A},
        {"a hot key without an entry is ignored",            1, 1, {'4', KeyEnter},                       0x37A},
        {"Down past the last entry stays on it",             1, 1, {KeyDown, KeyDown, KeyEnter},          0x37A},
        {"two serial ports: the second is COM2",             2, 1, {KeyEnter},                            0x2FC},
        {"two serial ports: hot key 3 is LPT1",              2, 1, {'3', KeyEnter},                       0x37A},
        {"the second parallel port",                         2, 2, {'4', KeyEnter},                       0x27A},
        {"hot keys stop at the fourth entry",                4, 3, {'5', KeyEnter},                       0x2FC},
        {"Down to the fifth entry: LPT1",                    4, 3, {KeyDown, KeyDown, KeyDown, KeyEnter}, 0x37A},
        {"one port only: the bar starts on it",              0, 1, {KeyEnter},                            0x37A},
        {"no port: nothing to choose",                       0, 0, {},                                    0x2E8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UsePorts(row.serialPorts, row.parallelPorts);
        pc.keyboard.Clear();
        TypeStation();
        Type("1\rJO90AB\r");
        for (KeyCode key : row.keys) {
            Press({key});
        }
        Press({KeyEnter}); // the confirmation
        ASSERT_EQ(Run(), Ending::Returned);
        EXPECT_EQ(keyerSettings.keyingRegister, row.keyingRegister);
        // The file holds the register as a decimal number, so 0x37A is expected as 890.
        EXPECT_EQ(ParamLines().at(6), std::to_string(row.keyingRegister));
    }
}

// Before the form is accepted it says which port will key and what stands behind it.
TEST_F(ContestSetupTest, TheConfirmationShowsTheChosenPortAndItsDevice) {
    struct Row {
        const char* name;
        int serialPorts, parallelPorts;
        const char* portKeys;
        std::string shown;
    };
    const Row rows[] = {
        {"the second entry, LPT1", 1, 1, "\r", "LPT1  memory"},
        {"the first entry, COM1", 1, 1, "1\r", "COM1  memory"},
        {"no port at all", 0, 0, "", "BRAK"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UsePorts(row.serialPorts, row.parallelPorts);
        pc.keyboard.Clear();
        TypeStation();
        // The keys end with the port choice, so the run stops at the confirmation with its texts
        // on the screen.
        Type(std::string("1\rJO90AB\r") + row.portKeys);
        ASSERT_EQ(Run(), Ending::WaitsForKey);
        EXPECT_EQ(RowText(17, 5, 72), "L O K A T O R   :    JO90AB      <ENTER> = akceptuj, "
                                      "↓↑ = od nowa...");
        // The label takes 21 columns, and the name with its padding 53, which makes the 74 columns
        // from 5 to 78. For BRAK that is 49 blanks, so leftovers behind a short name would be
        // noticed.
        EXPECT_EQ(RowText(19, 5, 78),
                  "P O R T   C W   :    " + row.shown + std::string(53 - row.shown.size(), ' '));
    }
}

TEST_F(ContestSetupTest, TheLocatorIsAskedAgainUntilItIsValid) {
    TypeStation();
    Type("1\r");
    Type("\r");       // empty
    Type("JO9\r");    // too short
    Type("ZZ00AA\r"); // no field ZZ
    Type("kn09xx\r"); // accepted, upper-cased
    // The first Enter takes the port, the second accepts the form. Both are reached only because
    // the fourth locator was accepted.
    Press({KeyEnter, KeyEnter});
    ASSERT_EQ(Run(), Ending::Returned);
    EXPECT_EQ(contestParams.locator, "KN09XX");
    EXPECT_EQ(ParamLines().at(7), "KN09XX");
}

TEST_F(ContestSetupTest, ALongTextIsCutToTheRoomOfItsField) {
    // The call field has room for 14 characters and the report for five, so 40 and six characters
    // overflow them. The surplus is dropped and does not run into the next field.
    const std::string pasted(40, 'A');
    TypeStation(pasted, "SP/15X");
    Type("1\r");
    // No Enter follows, so the locator window stays open with its echo on the screen.
    Type("JO90ABCDEFGHIJKLMNOP"); // the locator window takes six characters
    ASSERT_EQ(Run(), Ending::WaitsForKey);
    // The echo stops after the locator's six characters: what is seen is what is stored.
    EXPECT_EQ(ScreenText(11, 13, 60, 78), "╔════ LOKATOR ════╗\n"
                                          "║    JO90AB       ║\n"
                                          "╚═════════════════╝");
    EXPECT_EQ(RowText(5, 26, 45), "AAAAAAAAAAAAAA      ");
    EXPECT_EQ(RowText(7, 26, 35), "SP/15     ");
    // The first pass showed the echo only. The same texts are entered again with the missing
    // Enters, to see what is stored.
    UsePorts(1, 1);
    pc.keyboard.Clear();
    TypeStation(pasted, "SP/15X");
    Type("1\rJO90ABCDEFGHIJKLMNOP\r\r\r");
    ASSERT_EQ(Run(), Ending::Returned);
    EXPECT_EQ(contestParams.stationCall, std::string(14, 'A'));
    EXPECT_EQ(contestParams.sentReport, "SP/15");
    EXPECT_EQ(contestParams.locator, "JO90AB");
}

TEST_F(ContestSetupTest, TabAndUpGoOnOrEditTheSameFieldAgain) {
    Type("SP9TAL");
    Press({KeyTab}); // the call: on to the report
    Type("KZ");
    Press({KeyUp}); // the report: on to the operator
    Type("JAN");
    Press({KeyTab}); // the operator: the same field again, the cursor at its start
    // Enter at the start of the text accepts it as it stands, so JAN stays whole.
    Type("\r");
    Type("HOME");
    Press({KeyUp}); // the home address: the same field again
    // Down, unlike Up, goes on from the home address: FIELD lands in the fifth text and HOME is
    // unchanged.
    Press({KeyDown});
    Type("FIELD");
    Press({KeyTab}); // the field address: on to the category
    Type("1\rJO90AB\r\r\r");
    ASSERT_EQ(Run(), Ending::Returned);
    const std::vector<std::string> lines = ParamLines();
    // Only the five typed texts matter here. The list on the right stands in parentheses because
    // the preprocessor would otherwise split the macro's arguments at its commas.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"SP9TAL", "KZ", "JAN", "HOME", "FIELD"}));
}

TEST_F(ContestSetupTest, UpOrDownAtTheConfirmationStartsAgainWithTheTextsKept) {
    for (KeyCode again : {KeyUp, KeyDown}) {
        SCOPED_TRACE(again == KeyUp ? "Up" : "Down");
        // The whole form, then the key at the confirmation.
        const auto fillInAndPress = [&] {
            UsePorts(1, 1);
            pc.keyboard.Clear();
            TypeStation();
            // The last two Enters end the locator and take the port, so the key pressed next
            // reaches the confirmation.
            Type("1\rJO90AB\r\r");
            Press({again});
        };
        // A run that stopped for want of a key cannot be continued. The form is therefore filled
        // in twice, once to look at it after the restart and once to go on from there.
        fillInAndPress();
        ASSERT_EQ(Run(), Ending::WaitsForKey);
        // The form is edited again from the call field, each field showing its text.
        EXPECT_FALSE(pc.files.Exists("TEST.PAR"));
        EXPECT_EQ(RowText(5, 26, 31), "SP9TAL");
        EXPECT_EQ(RowText(9, 26, 37), "JAN KOWALSKI");
        EXPECT_EQ(platform::CursorColumn() + 1, 26);
        EXPECT_EQ(platform::CursorRow() + 1, 5);
        // The confirmation and the port it showed are gone; the locator stays.
        EXPECT_EQ(RowText(17, 5, 78), "L O K A T O R   :    JO90AB" + std::string(47, ' '));
        EXPECT_EQ(RowText(19, 5, 78), std::string(74, ' '));

        // Enter keeps every text; the category, the locator and the port are asked again.
        fillInAndPress();
        // Five Enters pass the kept texts, 2 takes the second category, KO00AA replaces the
        // locator, 1 picks COM1, and the last Enter accepts.
        Type("\r\r\r\r\r2\rKO00AA\r1\r\r");
        ASSERT_EQ(Run(), Ending::Returned);
        // 1020 is 0x3FC, the register of COM1, so the second round's port has replaced LPT1 from
        // the first.
        EXPECT_EQ(ParamLines(), StationFile("KF POZOST", "1020", "KO00AA"));
    }
}

TEST_F(ContestSetupTest, EscEndsTheProgramWithCode0AndWritesNothing) {
    struct Row {
        const char* name;
        std::string keys;
        bool screenCleared;
    };
    // Esc blanks the screen in the call field and at the confirmation, while in the operator and
    // field address fields it leaves the form standing. The bare Enters leave their text fields
    // empty.
    const Row rows[] = {
        {"in the call field",     "SP9\x1b",                             true },
        {"in the operator field", "SP9TAL\rKZ\r\x1b",                    false},
        {"in the field address",  "SP9TAL\rKZ\r\r\r\x1b",                false},
        {"at the confirmation",   "SP9TAL\rKZ\r\r\r\r1\rJO90AB\r\r\x1b", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UsePorts(1, 1);
        pc.keyboard.Clear();
        Type(row.keys);
        ASSERT_EQ(Run(), Ending::Exited);
        EXPECT_EQ(exitCode_, 0);
        EXPECT_FALSE(pc.files.Exists("TEST.PAR"));
        // No file of any name may appear, so a log started too early would fail here too.
        EXPECT_TRUE(pc.files.Names().empty());
        const bool blank = ScreenText() == std::string(24, '\n'); // 25 empty rows
        EXPECT_EQ(blank, row.screenCleared) << ScreenText();
    }
}

// A new contest can answer a call at once: Insert sends F10, the call as it is typed and
// then the exchange; F2 sends the exchange alone and F5 the call. A long station text is cut
// with the message.
TEST_F(ContestSetupTest, ANewContestGetsAnswerMessagesForItsBand) {
    struct Row {
        const char* name;
        std::string report;
        std::string categoryKey;
        std::string locator;
        std::string f2;
        std::string f10;
    };
    // Categories 1 and 3 are HF and answer with the typed report field; 4 and 6 are 2 m and answer
    // with the serial and the locator. The third row types KZ as well, yet the text does not
    // appear in its messages.
    const Row rows[] = {
        {"HF: the report and the county", "KZ", "1", "JO90AB", "%2 KZ", "%1#### %2 KZ"},
        {"HF with a slash county", "SF/15", "3", "JO90AB", "%2 SF/15", "%1#### %2 SF/15"},
        {"2 m: the report, the serial and the locator", "KZ", "4", "KO00AA", "%2 %3 KO00AA",
         "%1#### %2 %3 KO00AA"},
        {"2 m check log", "", "6", "JO90AB", "%2 %3 JO90AB", "%1#### %2 %3 JO90AB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UsePorts(1, 1);
        pc.keyboard.Clear();
        // A message already in the F2 buffer has to give way to the default one; if it were kept,
        // the F2 line below would differ.
        CwBuffers[2] = "LEFT FROM BEFORE";
        TypeStation("SP9TAL", row.report);
        Type(row.categoryKey + "\r" + row.locator + "\r\r\r");
        ASSERT_EQ(Run(), Ending::Returned);
        const std::vector<std::string> lines = ParamLines();
        EXPECT_EQ(lines.at(9), row.f2);
        EXPECT_EQ(lines.at(12), "%1");
        EXPECT_EQ(lines.at(17), row.f10);
        // The buffers are numbered like the function keys, so 10 is F10. The new text must be in
        // memory as well as in the file, since the keyer can use it at once.
        EXPECT_EQ(CwBuffers[10], row.f10);
    }
}
