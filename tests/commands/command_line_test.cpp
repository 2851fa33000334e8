// The commands of the call field: which texts are commands and with what result, the tools
// they open, the switches they flip with their panel cells, the ports, the keyer's numbers,
// the fixed prefix over the free log lines, the free-space message and the message bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_line.h"
#include "commands/message_bar.h"
#include "console/platform/test/screen_reader.h"
#include "console/platform/text_output.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "keyer/keyer_test_support.h"
#include "reports/cabrillo.h"
#include "scoring/multipliers.h"

namespace {

using keyer_test::Com1Register;
using keyer_test::Com2Register;
using keyer_test::Lpt1Register;
using platform::test::AttributeAt;
using platform::test::RowText;
using platform::test::ScreenText;

// A text attribute holds the background in its high four bits and the foreground in the low four:
// 0x2F is background 2, green, with colour 15, white, the pair that Prepare sets.
constexpr std::uint8_t WhiteOnRed = 0x4F, WhiteOnBrown = 0x6F, WhiteOnMagenta = 0x5F,
                       WhiteOnGreen = 0x2F;

// Turns the enumeration into a number, so that tables can hold it and a failure prints it. In the
// tests below 0 means no command, 1 a command done, and 2 comes from FIXSP and from CZAS under a
// fixed prefix.
constexpr int Result(CommandResult result) {
    return static_cast<int>(result);
}

// Commands work on global settings, the log table and the simulated screen and keyboard, so one
// run leaves traces for the next. Tests that go through a table therefore call Fresh for every
// row, except where the rows build on each other.
class CommandLineTest : public keyer_test::KeyerTest {
protected:
    void SetUp() override {
        KeyerTest::SetUp();
        Prepare();
    }

    // A contest on 80 m with three counties, a machine with two serial ports and one
    // parallel port keying on COM1, and a log of four contacts in the fixture's 39 lines.
    void Prepare() {
        programState.contestName = "TEST";
        contestParams.locator = "JO90AB";
        countyTable.countyCount = 3;
        SetCounty(1, "GD", "Gdansk");
        SetCounty(2, "DZ", "Dzierzoniow");
        SetCounty(3, "KR", "Krakow");
        UsePort(2, 1, Com1Register);
        for (unsigned i = 1; i <= 4; ++i) {
            Line(i).call = "SP1AA" + std::to_string(i);
        }
        // The first free line follows the four contacts. As current points to it too, no older
        // line is being edited.
        logTable.newIndex = 5;
        logTable.current = 5;
        // The resting state of the screen, in which the entry loop runs a command.
        platform::SetWindow(2, 9, 60, 19);
        platform::SetTextBackground(2);
        platform::SetTextColor(15);
    }

    // Brings the machine back to the fixture's state between two rows of a table. Keys left over
    // from the last row and the hook of CaptureScreenAtFirstKey go as well, since either would act
    // on the next row.
    void Fresh() {
        Restart();
        pc.keyboard.Clear();
        pc.keyboard.SetBeforeKeyHook(nullptr);
        // The window must cover the whole screen before the clearing, which works inside the
        // current window; otherwise panel cells and messages of the last row would stay and
        // satisfy the next row's checks. Prepare comes last, as it narrows the window again.
        platform::SetWindow(1, 1, 80, 25);
        platform::SetTextBackground(0);
        platform::ClearWindow();
        Prepare();
    }

    // The screen as it stands when the command first waits for a key.
    void CaptureScreenAtFirstKey() {
        seenAtKey_.reset();
        // The hook runs before each key is read, so the test for an empty value keeps the first
        // screen and ignores later ones. It holds this fixture's pointer and stays until Fresh
        // replaces it.
        pc.keyboard.SetBeforeKeyHook([this] {
            if (!seenAtKey_) {
                seenAtKey_ = ScreenText();
            }
        });
    }
    // Empty when the command never waited for a key, so a search for a tool's title then finds
    // nothing.
    std::string ScreenAtFirstKey() const { return seenAtKey_.value_or(""); }

    // Text of the status panel from panel column, row (panel column 1 is screen column 2).
    static std::string Panel(int column, int row, std::string_view expected) {
        // The expected text gives only the length to read. For COM2 at panel column 19 that is
        // screen columns 20 to 23, both ends included.
        return RowText(row, column + 1, column + static_cast<int>(expected.size()));
    }
    static void ExpectPanel(int column, int row, std::string_view expected) {
        EXPECT_EQ(Panel(column, row, expected), expected)
            << "panel (" << column << ", " << row << ")";
        // The colour is checked under every character, trailing blanks too: a blank in an expected
        // text stands for a cell the command has to write, not for one left empty.
        for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
            EXPECT_EQ(AttributeAt(column + 1 + i, row), WhiteOnRed)
                << "panel column " << column + i;
        }
    }
    // The output is back in the log window, white on green.
    static void ExpectLogWindow() {
        const platform::WindowRect window = platform::CurrentWindow();
        // The rectangle counts from 0, SetWindow from 1: the window (2, 9, 60, 19) of Prepare
        // reads back as {1, 8, 59, 18}.
        EXPECT_EQ(window, (platform::WindowRect{1, 8, 59, 18}));
        EXPECT_EQ(platform::TextAttribute(), WhiteOnGreen);
    }
    // Row 25: the message from column 3, on brown up to lastColumn and not beyond.
    static void ExpectMessageLine(std::string_view message, int lastColumn = 37) {
        std::string shown = RowText(25, 3, lastColumn);
        // Drops the padding. On an all-blank row find_last_not_of gives npos, and adding 1 wraps
        // to 0, so the whole text is erased and compares as empty.
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, message);
        for (int column = 3; column <= lastColumn; ++column) {
            EXPECT_EQ(AttributeAt(column, 25), WhiteOnBrown) << "column " << column;
        }
        EXPECT_NE(AttributeAt(lastColumn + 1, 25), WhiteOnBrown) << "beyond the message line";
    }

private:
    std::optional<std::string> seenAtKey_;
};

// Everything a text that is no command must leave alone.
std::string StateText() {
    // The values go into one text, so a single comparison covers them and a failure shows both
    // states. A new setting that a command can change has to be added to the list to be covered.
    const KeyerSettings& k = keyerSettings;
    const ProgramState& p = programState;
    std::string text;
    for (int value :
         {int{k.speedWpm}, int{k.qrqStep}, int{k.toneHz}, int{k.toneOn}, int{k.cutNumbers},
          int{k.cqAuto}, int{k.cqIntervalTicks}, int{k.keyingRegister}, int{p.fixedPrefix},
          int{p.databaseUse}, int{p.partialCheck}, int{cqCounter}, int{cqSuspended}}) {
        text += std::to_string(value) + ' ';
    }
    text += selectedDriver == &ComDriver ? "COM " : "other ";
    return text + std::string(portName.View());
}

TEST_F(CommandLineTest, EveryCommandOfTheTableAndItsResult) {
    struct Row {
        const char* text;
        int result;
        const char* keys;     // keys queued for the tool the command opens
        const char* consumed; // the keys it reads; nullptr: the help pages, not checked here
        const char* seen;     // a text on screen while the tool waits for its key
    };
    // A tool that waits needs a key that ends it: KONIEC gets N to its T/N question, the county
    // /GD an x. QRB also gets an Esc, though on 80 m it must leave it unread.
    const Row rows[] = {
        {"ADIF",   1, "",     "",      ""                     },
        {"QRB",    1, "\x1B", "",      ""                     }, // 80 m: nothing opens
        {"CZAS",   1, "\x1B", "\x1B",  " CZAS OK? "           },
        {"/GD",    1, "x",    "x",     "GD  -  Gdansk"        },
        {"LISTA",  1, "\x1B", "\x1B",  " MNOZNIKI "           },
        {"KONIEC", 1, "N",    "N",     "Jestes pewien ? (T/N)"},
        {"MNOZ",   1, "",     "",      ""                     },
        {"DB",     1, "",     "",      ""                     },
        {"COM2",   1, "",     "",      ""                     },
        {"LPT1",   1, "",     "",      ""                     },
        {"RTS",    1, "",     "",      ""                     },
        {"SPR",    1, "",     "",      ""                     },
        {"SKR",    1, "",     "",      ""                     },
        {"DZW600", 1, "",     "",      ""                     },
        {"QRQ5",   1, "",     "",      ""                     },
        {"FIXSP",  2, "",     "",      ""                     },
        {"POMOC",  1, "\x1B", nullptr, ""                     },
        {"CQCQ10", 1, "",     "",      ""                     },
        {"PAM",    1, "",     "",      ""                     },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Fresh();
        CaptureScreenAtFirstKey();
        pc.keyboard.Type(row.keys);
        // Counted after queueing and again after the command, the difference being the keys read:
        // 1 - 0 for CZAS, 1 - 1 for QRB, which leaves its Esc in the queue.
        const std::size_t queued = pc.keyboard.Remaining();
        EXPECT_EQ(Result(RunCommand(row.text)), row.result);
        if (row.consumed != nullptr) {
            EXPECT_EQ(queued - pc.keyboard.Remaining(), std::string_view(row.consumed).size())
                << "keys read by the command";
        }
        if (*row.seen != '\0') {
            EXPECT_NE(ScreenAtFirstKey().find(row.seen), std::string::npos) << ScreenAtFirstKey();
        }
        ExpectLogWindow();
    }
}

TEST_F(CommandLineTest, PomocEndsOnTheGreenBackground) {
    pc.keyboard.Press(KeyEsc);
    // A background other than green beforehand, so the green one afterwards must come from the
    // command.
    platform::SetTextBackground(5);
    EXPECT_EQ(Result(RunCommand("POMOC")), 1);
    EXPECT_EQ(platform::TextAttribute() >> 4, 2);
}

TEST_F(CommandLineTest, DrukujlogWritesTheLogAndShowsTheMessageBar) {
    // Answers for the station description, should the dialog ask: rig, power, antenna,
    // operators, club, e-mail.
    pc.keyboard.Type("\r5\r\r\r\r\r");
    EXPECT_EQ(Result(RunCommand("DRUKUJLOG")), 1);
    const std::string_view message = " LOG ZAWODOW OK -> TEST.CBR !";
    EXPECT_EQ(RowText(21, 14, 13 + static_cast<int>(message.size())), message);
    ExpectLogWindow();
}

// DRUKUJLOG3 writes version 3.0 and, beside it, the check of the log: the four contacts of
// the fixture have no date and time, so all four are outside the contest's period, and the
// message line counts them.
TEST_F(CommandLineTest, Drukujlog3WritesVersion3AndCountsTheSuspectContacts) {
    pc.keyboard.Type("\r5\r\r\r\r\r");
    EXPECT_EQ(Result(RunCommand("DRUKUJLOG3")), 1);
    EXPECT_EQ(pc.files.ReadFile("TEST.CBR").substr(0, 19), "START-OF-LOG: 3.0\r\n");
    const std::string check = pc.files.ReadFile("TEST.CHK");
    // Five line ends: one more than the four suspect contacts.
    EXPECT_EQ(std::count(check.begin(), check.end(), '\n'), 5) << check;
    ExpectMessageLine("Podejrzane QSO: 4 -> TEST.CHK", 40);
    ExpectLogWindow();
    // DRUKUJLOG2 writes 2.0 whatever the version in force.
    cabrilloVersion = CabrilloVersion::V3;
    pc.keyboard.Type("\r5\r\r\r\r\r");
    EXPECT_EQ(Result(RunCommand("DRUKUJLOG2")), 1);
    // The command writes to the same name as before, and the file now starts with the 2.0 header,
    // so the earlier log was replaced and not extended.
    EXPECT_EQ(pc.files.ReadFile("TEST.CBR").substr(0, 19), "START-OF-LOG: 2.0\r\n");
}

// The near misses: names cut short, such as KONIE, names with a character too many, such as RTS1,
// lower case, and blanks before or behind.
TEST_F(CommandLineTest, TextsThatAreNoCommandChangeNothing) {
    const char* texts[] = {
        "SP1ABC", "",      "D",      "DB1",    "ADIFX", "QRBX",    "CZA",  "CZASY", "LIST",
        "MNO",    "KONIE", "CO",     "LP",     "RT",    "RTS1",    "SPRX", "SK",    "DZ",
        "QR",     "FIXS",  "POMOCY", "DRUKUJ", "CQC",   "CQ",      "PA",   "PAMX",  "XCOM1",
        " DB",    "db",    "com1",   "dzw600", "SP/GD", "KONIEC ",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        Fresh();
        // Bait for a text taken by mistake for a command: a tool that opened would read the x, and
        // one key would no longer be left.
        pc.keyboard.Type("x");
        const std::string state = StateText();
        const std::string screen = ScreenText();
        EXPECT_EQ(Result(RunCommand(text)), 0);
        EXPECT_EQ(StateText(), state);
        EXPECT_EQ(ScreenText(), screen);
        EXPECT_EQ(pc.keyboard.Remaining(), 1u);
        EXPECT_EQ(Line(6).call, "") << "the free lines keep their calls";
    }
}

TEST_F(CommandLineTest, CallsBeginningWithACommandPrefixAreCommands) {
    struct Row {
        const char* text;
        const char* effect;
    };
    // A fixed number of characters after the prefix counts and the rest is ignored: COMET is read
    // as COME, QRQ1AB as step 1A, /DZW as county DZ. The effect is a key word for the branches
    // below.
    const Row rows[] = {
        {"COMET",                 "message  No COMEon this machine..."},
        {"LPT9A",                 "message  No LPT9on this machine..."},
        {"DZWIG",                 "tone off"                          },
        {"QRQ1AB",                "qrq 0"                             },
        {"CQCQDL",                "cq on"                             },
        {"/SP1ABC",               "county SP"                         },
        {"/DZW",                  "county DZ"                         },
        {"COM1XXXXXXXXXXXXXXXXX", "port COM1"                         },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Fresh();
        // Keying starts on COM2 here, so that COM1 with its tail of X has something to change.
        UsePort(2, 1, Com2Register);
        CaptureScreenAtFirstKey();
        pc.keyboard.Type("x");
        EXPECT_EQ(Result(RunCommand(row.text)), 1);
        const std::string_view effect = row.effect;
        if (effect.starts_with("message")) {
            // The seven letters of the word message are cut off; the rest, with its two leading
            // blanks, is the expected text of row 25.
            ExpectMessageLine(effect.substr(7));
        } else if (effect == "tone off") {
            EXPECT_FALSE(keyerSettings.toneOn);
        } else if (effect == "qrq 0") {
            EXPECT_EQ(keyerSettings.qrqStep, 0) << "\"1A\" is no number";
            ExpectPanel(19, 6, "0 WPM ");
        } else if (effect == "cq on") {
            EXPECT_TRUE(keyerSettings.cqAuto);
        } else if (effect == "county SP") {
            EXPECT_EQ(pc.keyboard.Remaining(), 1u) << "no county SP: nothing is shown";
        } else if (effect == "county DZ") {
            EXPECT_NE(ScreenAtFirstKey().find("DZ  -  Dzierzoniow"), std::string::npos);
            EXPECT_TRUE(keyerSettings.toneOn) << "not the side-tone command";
        } else if (effect == "port COM1") {
            EXPECT_EQ(keyerSettings.keyingRegister, Com1Register);
        }
        ExpectLogWindow();
    }
}

TEST_F(CommandLineTest, QrbOpensTheCalculatorOnlyOn2m) {
    struct Row {
        std::uint8_t band;
        bool opens;
    };
    for (const Row row : {
             Row{1, false},
             Row{2, false},
             Row{3, true }
    }) {
        SCOPED_TRACE(static_cast<int>(row.band));
        Fresh();
        programState.currentBand = row.band;
        CaptureScreenAtFirstKey();
        pc.keyboard.Press(KeyEsc);
        EXPECT_EQ(Result(RunCommand("QRB")), 1);
        // An Esc still in the queue shows that nothing waited for a key; an empty queue shows that
        // the calculator opened and was left by it.
        EXPECT_EQ(pc.keyboard.Remaining(), row.opens ? 0u : 1u);
        EXPECT_EQ(ScreenAtFirstKey().find("QRB (km)  -") != std::string::npos, row.opens);
        EXPECT_EQ(ScreenAtFirstKey().find(" z JO90AB ") != std::string::npos, row.opens);
    }
}

TEST_F(CommandLineTest, CzasKeepsTheFixedPrefixInTheCallField) {
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "FIXSP on" : "FIXSP off");
        Fresh();
        // The switch is set directly and not by FIXSP, so the result 2 depends on the switch and
        // not on calls already filled with SP.
        programState.fixedPrefix = fixed;
        pc.keyboard.Press(KeyEsc);
        EXPECT_EQ(Result(RunCommand("CZAS")), fixed ? 2 : 1);
        EXPECT_EQ(pc.keyboard.Remaining(), 0u) << "the time dialog read the Esc";
    }
}

TEST_F(CommandLineTest, OptionSwitchesShowTheirStateInThePanel) {
    struct Row {
        const char* text;
        bool (*state)();
        int column;
        int row;
    };
    const Row rows[] = {
        {"DB",  [] { return programState.databaseUse; },  46, 4},
        {"SPR", [] { return programState.partialCheck; }, 52, 4},
        {"SKR", [] { return keyerSettings.cutNumbers; },  55, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Fresh();
        const bool before = row.state();
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(Result(RunCommand(row.text)), 1);
            const bool now = round == 1 ? !before : before;
            EXPECT_EQ(row.state(), now);
            // WL. carries a blank to be as wide as WYL., whose last character would otherwise stay
            // on the panel.
            ExpectPanel(row.column, row.row, now ? "WL. " : "WYL.");
            ExpectLogWindow();
        }
    }
}

TEST_F(CommandLineTest, DzwTogglesTheToneAndTakesAFrequency) {
    struct Row {
        const char* name;
        bool toneOnBefore;
        const char* text;
        bool toneOn;
        std::uint16_t toneHz;
        const char* shown;
    };
    // The command toggles the tone in every row, with a number or without. A readable number is
    // stored even when the tone goes off, as in the first row; otherwise the 500 Hz of the start
    // stay. DZW8001 uses 800, and DZW$64 is 6 * 16 + 4 = 100.
    const Row rows[] = {
        {"DZW600 with the tone on",      true,  "DZW600",  false, 600, "WYL.  "},
        {"DZW600 with the tone off",     false, "DZW600",  true,  600, "600 Hz"},
        {"DZW alone only toggles",       false, "DZW",     true,  500, "500 Hz"},
        {"DZWX toggles, keeps the tone", true,  "DZWX",    false, 500, "WYL.  "},
        {"hexadecimal",                  false, "DZW$64",  true,  100, "100 Hz"},
        {"a leading blank is skipped",   false, "DZW 80",  true,  80,  "80 Hz" },
        {"a trailing blank is an error", false, "DZW80 ",  true,  500, "500 Hz"},
        {"only three digits count",      false, "DZW8001", true,  800, "800 Hz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        keyerSettings.toneOn = row.toneOnBefore;
        EXPECT_EQ(Result(RunCommand(row.text)), 1);
        EXPECT_EQ(keyerSettings.toneOn, row.toneOn);
        EXPECT_EQ(keyerSettings.toneHz, row.toneHz);
        ExpectPanel(46, 5, row.shown);
        ExpectLogWindow();
    }
}

TEST_F(CommandLineTest, QrqTakesAStepUpToSixtyWpm) {
    struct Row {
        const char* name;
        std::uint8_t speedWpm;
        std::uint8_t stepBefore;
        const char* text;
        std::uint8_t step;
    };
    // The step may raise the speed to 60 WPM at most: at 32 WPM, 75 is cut to 60 - 32 = 28, and
    // -1, read as the byte 255, also ends at 28. At 20 WPM the 12 of QRQ123 fits. The limit holds
    // without a number too: at 60 WPM a step of 3 becomes 0.
    const Row rows[] = {
        {"QRQ75 at 32 WPM",            32, 0, "QRQ75",  28},
        {"QRQ5",                       32, 0, "QRQ5",   5 },
        {"QRQ alone keeps the step",   32, 7, "QRQ",    7 },
        {"QRQAB keeps the step",       32, 7, "QRQAB",  7 },
        {"only two digits count",      20, 0, "QRQ123", 12},
        {"a negative step's low byte", 32, 0, "QRQ-1",  28},
        {"already at 60",              60, 3, "QRQ",    0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        keyerSettings.speedWpm = row.speedWpm;
        keyerSettings.qrqStep = row.stepBefore;
        EXPECT_EQ(Result(RunCommand(row.text)), 1);
        EXPECT_EQ(keyerSettings.qrqStep, row.step);
        ExpectPanel(19, 6, std::to_string(row.step) + " WPM ");
        ExpectLogWindow();
    }
}

TEST_F(CommandLineTest, CqcqSwitchesTheAutomaticCqWithItsPause) {
    struct Row {
        const char* text;
        bool cqAuto;
        std::int32_t interval;
        const char* shown;
    };
    // One after the other, from automatic CQ off.
    const Row rows[] = {
        {"CQCQ",    true,  60,   "CQ3s" },
        {"CQCQ10",  false, 180,  "     "},
        {"CQCQ10",  true,  180,  "CQ10s"},
        {"CQCQ10",  false, 180,  "     "},
        {"CQCQ00",  true,  60,   "CQ3s" },
        {"CQCQ-5",  false, 60,   "     "},
        {"CQCQ-5",  true,  60,   "CQ3s" },
        {"CQCQ5X",  false, 60,   "     "},
        {"CQCQ$A",  true,  180,  "CQ10s"},
        {"CQCQ 2",  false, 36,   "     "},
        {"CQCQ999", true,  1782, "CQ99s"},
    };
    Fresh();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Suspended before each command, so the check below can tell a CQ that was started from
        // one that was left alone.
        cqSuspended = true;
        EXPECT_EQ(Result(RunCommand(row.text)), 1);
        EXPECT_EQ(keyerSettings.cqAuto, row.cqAuto);
        // A second counts as 18 ticks: 10 s give 180, 99 s give 1782. After 180, a zero brings the
        // pause back to 60 ticks, shown as 3 s; -5 and 5X also end at 60. The pause is stored
        // while switching off as well.
        EXPECT_EQ(keyerSettings.cqIntervalTicks, row.interval);
        // The counter is set in both directions: 180 ticks give 175 even when the row switches the
        // CQ off.
        EXPECT_EQ(cqCounter, row.interval - 5) << "the first CQ follows within a few ticks";
        EXPECT_EQ(cqSuspended, !row.cqAuto) << "switched on, the CQ runs";
        ExpectPanel(53, 7, row.shown);
        ExpectLogWindow();
    }
}

TEST_F(CommandLineTest, PortCommandsSelectThePortOrSayItIsMissing) {
    struct Row {
        const char* text;
        std::uint16_t keyingRegister;
        const KeyingDriver* driver;
        const char* panel;   // at (19, 7)
        const char* message; // on the message line, "" when none
    };
    // From COM1 on a machine with two serial ports and one parallel port.
    const Row rows[] = {
        {"COM2", Com2Register, &ComDriver, "COM2", ""                           },
        {"COM1", Com1Register, &ComDriver, "COM1", ""                           },
        {"LPT1", Lpt1Register, &LptDriver, "LPT1", ""                           },
        {"COM3", Com1Register, &ComDriver, "COM1", "  No COM3on this machine..."},
        {"COM0", Com1Register, &ComDriver, "COM1", "  No COM0on this machine..."},
        {"COM",  Com1Register, &ComDriver, "COM1", "  No COM on this machine..."},
        {"LPT2", Com1Register, &ComDriver, "COM1", "  No LPT2on this machine..."},
        {"LPT",  Com1Register, &ComDriver, "COM1", "  No LPT on this machine..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Fresh();
        EXPECT_EQ(Result(RunCommand(row.text)), 1);
        EXPECT_EQ(keyerSettings.keyingRegister, row.keyingRegister);
        EXPECT_EQ(selectedDriver, row.driver);
        // The port that keys now, and its RTS, dropped with the release of the old port.
        ExpectPanel(19, 7, row.panel);
        // Fresh has cleared the panel, so both cells must be written by the command even when the
        // port does not exist.
        ExpectPanel(24, 7, "0 V  ");
        if (*row.message == '\0') {
            EXPECT_EQ(RowText(25, 3, 37), std::string(35, ' ')) << "no message";
        } else {
            ExpectMessageLine(row.message);
        }
        ExpectLogWindow();
    }
}

TEST_F(CommandLineTest, RtsTogglesOnASerialPortOnly) {
    EXPECT_EQ(Result(RunCommand("RTS")), 1);
    // Bit 0x02 of the register is the RTS line: it is set after the first command and cleared
    // after the second, and the panel shows the voltage.
    EXPECT_EQ(platform::PortIn(Com1Register) & 0x02, 0x02);
    ExpectPanel(24, 7, "+12 V");
    EXPECT_EQ(Result(RunCommand("RTS")), 1);
    EXPECT_EQ(platform::PortIn(Com1Register) & 0x02, 0x00);
    ExpectPanel(24, 7, "0 V  ");
    ExpectLogWindow();

    // On a parallel port nothing changes, and the command is still done.
    Fresh();
    UsePort(2, 1, Lpt1Register);
    const std::uint8_t before = platform::PortIn(Lpt1Register);
    const std::string screen = ScreenText();
    EXPECT_EQ(Result(RunCommand("RTS")), 1);
    EXPECT_EQ(platform::PortIn(Lpt1Register), before);
    EXPECT_EQ(ScreenText(), screen);
    EXPECT_EQ(selectedDriver, &LptDriver);
}

TEST_F(CommandLineTest, FixspFillsAndEmptiesTheFreeLines) {
    logTable.current = 2; // an older line is being edited: the new line still gets "SP"
    EXPECT_EQ(Result(RunCommand("FIXSP")), 2);
    EXPECT_TRUE(programState.fixedPrefix);
    for (unsigned i = 1; i <= logTable.capacity; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Line(i).call, i < 5 ? "SP1AA" + std::to_string(i) : std::string("SP"));
    }
    EXPECT_EQ(Result(RunCommand("FIXSP")), 2);
    EXPECT_FALSE(programState.fixedPrefix);
    for (unsigned i = 1; i <= logTable.capacity; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Line(i).call, i < 5 ? "SP1AA" + std::to_string(i) : std::string());
    }
    // An empty screen reads as 25 rows without their blanks, joined by 24 line ends.
    EXPECT_EQ(ScreenText(), std::string(24, '\n')) << "nothing is shown";
}

TEST_F(CommandLineTest, PamCountsTheFreeLogLines) {
    struct Row {
        std::uint16_t newIndex;
        const char* message;
    };
    // The fixture's log has 39 lines.
    const Row rows[] = {
        {1,  "  Dostepna pamiec dla 39 QSO`s"},
        {5,  "  Dostepna pamiec dla 35 QSO`s"},
        {39, "  Dostepna pamiec dla 1 QSO`s" },
        {40, "  Dostepna pamiec dla 0 QSO`s" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.newIndex);
        Fresh();
        // The free lines are counted from newIndex to the last line inclusive, 39 + 1 - newIndex:
        // 35 for 5, 1 for 39. At 40 the index is one past the end, the log is full and 0 is shown.
        logTable.newIndex = row.newIndex;
        EXPECT_EQ(Result(RunCommand("PAM")), 1);
        ExpectMessageLine(row.message, 38);
        ExpectLogWindow();
    }
}

TEST_F(CommandLineTest, MessageBarIsUpperCasedAndCutTo35) {
    struct Row {
        const char* text;
        const char* shown;
    };
    // The first blank is not counted in the limit: the 26 letters and the digits 0 to 8 make 35
    // characters, and 9XYZ is cut. With the blank 36 are shown.
    const Row rows[] = {
        {"Conversion ready -> test.ADI !",          " CONVERSION READY -> TEST.ADI !"     },
        {"abcdefghijklmnopqrstuvwxyz0123456789XYZ", " ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678"},
        {"",                                        " "                                   },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Fresh();
        ShowMessageBar(row.text);
        const int length = static_cast<int>(std::string_view(row.shown).size());
        EXPECT_EQ(RowText(21, 14, 13 + length), row.shown);
        // Row 21 from column 14 to column 15 + the text's length is the bar.
        for (int column = 14; column <= 14 + length; ++column) {
            EXPECT_EQ(AttributeAt(column, 21), WhiteOnMagenta) << "column " << column;
        }
        // The bar is the text with one blank on either side: columns 14 and 15 for an empty text,
        // 14 to 50 for the longest. The cells next to both ends must have another colour.
        EXPECT_NE(AttributeAt(13, 21), WhiteOnMagenta);
        EXPECT_NE(AttributeAt(15 + length, 21), WhiteOnMagenta);
        ExpectLogWindow();
    }
}

} // namespace
