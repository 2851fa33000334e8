/*
 * Checks how the keyer settings are saved to and loaded from text files of ten lines, both through
 * the dialogs and directly through the functions that write, read and parse them. A dialog test
 * first queues its keys, then calls SaveConfig or LoadKeyerConfig, and afterwards compares the
 * files, the global settings and the screen. The expectations count on each test beginning with
 * the start values, such as 32 WPM. Tests that loop over rows stay within one fixture, so files,
 * queued keys and the screen pass from row to row unless the loop resets them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "commands/main_screen.h"
#include "console/dialog.h"
#include "platform/files/files.h"
#include "platform/test/screen_reader.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "reports/keyer_config_file.h"
#include "reports/keyer_config_dialogs.h"
#include "reports_fixture.h"

using platform::test::AttributeAt;
using platform::test::RowText;
using platform::test::ScreenText;

namespace {

constexpr const char* DefaultFile =
    "32\r\n0\r\nTRUE\r\n500\r\n0\r\nFALSE\r\n 1.0000000000E+00\r\n900\r\nFALSE\r\n0\r\n";

// The ten lines of a file, each followed by CR LF.
std::string SetFile(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Adds a known port name to the reports fixture, which the tests hand to DrawStatusPanel, and
// reads back the panel field that shows the loaded configuration.
class ProgramConfigTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        portName = "COM1";
    }
    // The KONFIGUR. field of the status panel.
    static std::string ConfigField() { return RowText(7, 34, 56); }
};

} // namespace

TEST_F(ProgramConfigTest, SavingTheStartValuesWritesTheTenDefaultLines) {
    // The answer has to be queued before the call, because SaveConfig takes it from the keyboard
    // while its dialog is open.
    pc.keyboard.Type("FAST\r");
    // The cursor is put away from the window's corner, so that the checks below can tell a
    // restored position from a home position.
    platform::GoTo(5, 3);
    SaveConfig();
    EXPECT_EQ(pc.files.ReadFile("FAST.SET"), DefaultFile);
    // The dialog is gone and the log window is back with its cursor.
    EXPECT_EQ(sharedDialogSlot.savedCells, nullptr);
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::WhereX(), 5);
    EXPECT_EQ(platform::WhereY(), 3);
}

TEST_F(ProgramConfigTest, TheSettingsInForceAreWrittenInTheirFormats) {
    keyerSettings.speedWpm = 40;
    keyerSettings.qrqStep = 5;
    keyerSettings.cutNumbers = false;
    keyerSettings.toneHz = 750;
    programState.partialCheck = true;
    keyerSettings.spaceRatio = 1.25;
    keyerSettings.dashFactor = 1000;
    keyerSettings.cqAuto = true;
    keyerSettings.cqIntervalTicks = -36;
    // The name is typed in lower case, yet the file is expected under its upper-case name.
    pc.keyboard.Type("contest\r");
    SaveConfig();
    EXPECT_EQ(pc.files.ReadFile("CONTEST.SET"),
              SetFile({"40", "5", "FALSE", "750", "5", "TRUE", " 1.2500000000E+00", "1000",
                       "TRUE", "-36"}));
}

TEST_F(ProgramConfigTest, TheNameIsAskedUntilItIsAFileNameAndCutToEight) {
    // The refused answers are an empty one, one with a dot, one with a blank and one with an
    // asterisk. The fifth has ten characters and is accepted, but cut to eight: LONGNAME99 becomes
    // LONGNAME.
    pc.keyboard.Type("\rA.B\rMY SET\rA*\rLONGNAME99\r");
    // The first four answers are refused: the dialog asks again, cleared.
    ASSERT_FALSE(RunUntilKeysRunOut([] { SaveConfig(); }));
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{"LONGNAME.SET"}));
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);

    // This time the last answer is a refused one, so SaveConfig runs out of keys while still
    // asking and its dialog stays on the screen to be looked at.
    pc.keyboard.Type("A.B\r");
    ASSERT_TRUE(RunUntilKeysRunOut([] { SaveConfig(); }));
    // Still asking, in the dialog at (45, 3)-(72, 5), its line cleared for the next answer.
    EXPECT_EQ(RowText(4, 46, 71), " OPERATOR :               ");
    EXPECT_EQ(RowText(3, 45, 72), "╔══════ ZAPISZ PAR. ═══════╗");
    // The interrupted SaveConfig never reached its own closing step, so the test closes the dialog
    // left in the shared slot.
    CloseDialog(sharedDialogSlot);
}

TEST_F(ProgramConfigTest, ReadingTakesEveryLineAsItsFormatSays) {
    struct Row {
        const char* name;
        std::string file;
        ProgramConfig expected;
    };
    // The expected values for the first and last rows; the other two expectations are copies with
    // just the differing fields changed.
    ProgramConfig allSet;
    allSet.speedWpm = 44;
    allSet.qrqStep = 7;
    allSet.cutNumbers = false;
    allSet.toneHz = 600;
    allSet.partialCheck = true;
    allSet.spaceRatio = 1.5;
    allSet.dashFactor = 1200;
    allSet.cqAuto = true;
    allSet.cqIntervalTicks = -900;
    ProgramConfig lowerCase = allSet;
    lowerCase.partialCheck = false;
    lowerCase.cqAuto = false;
    // Numbers too large for their field keep the low bits: 300 - 256 = 44, 70000 - 65536 = 4464
    // and 257 - 256 = 1. The speed therefore ends up equal to the one in the plain row.
    ProgramConfig wrapped = allSet;
    wrapped.speedWpm = 44;      // 300 in 8 bits
    wrapped.toneHz = 4464;      // 70000 in 16 bits
    wrapped.qrqStep = 1;        // 257 in 8 bits
    wrapped.cqIntervalTicks = 255; // $FF
    const Row rows[] = {
        {"every line", SetFile({"44", "3", "FALSE", "600", "7", "TRUE", " 1.5000000000E+00",
                                "1200", "TRUE", "-900"}),
         allSet},
        {"lower-case words are false; line 5 wins over line 2",
         SetFile({"44", "9", "true", "600", "7", "True", "1.5", "1200", "true", "-900"}),
         lowerCase},
        {"numbers cut to their widths, hexadecimal, text after a number",
         SetFile({"300 WPM", "1", "FALSE", "70000", "257", "TRUE", "  15E-1 ratio", "1200",
                  "TRUE", "$FF"}),
         wrapped},
        {"blank lines before a number are skipped",
         "\r\n44\r\n3\r\nFALSE\r\n600\r\n7\r\nTRUE\r\n\r\n 1.5\r\n1200\r\nTRUE\r\n\r\n-900\r\n",
         allSet},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pc.files.WriteFile("X.SET", row.file);
        // A fresh result for each row, so that a value read from an earlier row cannot satisfy the
        // checks of a later one.
        ProgramConfig read;
        ConfigReadFault fault;
        ASSERT_TRUE(ReadConfigFile("X.SET", read, fault));
        EXPECT_EQ(read.speedWpm, row.expected.speedWpm);
        EXPECT_EQ(read.qrqStep, row.expected.qrqStep);
        EXPECT_EQ(read.cutNumbers, row.expected.cutNumbers);
        EXPECT_EQ(read.toneHz, row.expected.toneHz);
        EXPECT_EQ(read.partialCheck, row.expected.partialCheck);
        EXPECT_DOUBLE_EQ(read.spaceRatio, row.expected.spaceRatio);
        EXPECT_EQ(read.dashFactor, row.expected.dashFactor);
        EXPECT_EQ(read.cqAuto, row.expected.cqAuto);
        EXPECT_EQ(read.cqIntervalTicks, row.expected.cqIntervalTicks);
    }
}

// A file that does not read is named on the message line with what is wrong; nothing is
// taken over, the panel stays, and the program goes on.
TEST_F(ProgramConfigTest, AFileThatDoesNotReadIsSaidAndChangesNothing) {
    struct Row {
        const char* name;
        std::string file;
        const char* message;
    };
    const Row rows[] = {
        {"a speed that is text",
         SetFile({"FAST", "0", "TRUE", "500", "0", "FALSE", "1", "900", "FALSE", "0"}),
         "  BLAD BAD.SET: linia 1 bez liczby; nie wczytano"},
        {"a ratio with a comma",
         SetFile({"40", "0", "TRUE", "500", "0", "FALSE", "1,5", "900", "FALSE", "0"}),
         "  BLAD BAD.SET: linia 7 bez liczby; nie wczytano"},
        {"a ratio that is no number",
         SetFile({"40", "0", "TRUE", "500", "0", "FALSE", "INF", "900", "FALSE", "0"}),
         "  BLAD BAD.SET: linia 7 bez liczby; nie wczytano"},
        {"a ratio beyond a real",
         SetFile({"40", "0", "TRUE", "500", "0", "FALSE", "1E999", "900", "FALSE", "0"}),
         "  BLAD BAD.SET: linia 7 bez liczby; nie wczytano"},
        {"a blank line counts as a line of the file",
         "40\r\n0\r\nTRUE\r\n\r\nX500\r\n0\r\nFALSE\r\n1\r\n900\r\nFALSE\r\n0\r\n",
         "  BLAD BAD.SET: linia 5 bez liczby; nie wczytano"},
        {"the file ends before the last line", "40\r\n0\r\nTRUE\r\n500\r\n0\r\nFALSE\r\n1\r\n",
         "  BLAD BAD.SET: brak linii 8; nie wczytano"},
        {"the file ends before the ratio", "40\r\n0\r\nTRUE\r\n500\r\n0\r\nFALSE\r\n",
         "  BLAD BAD.SET: brak linii 7; nie wczytano"},
        {"the file ends before a switch", "40\r\n0\r\n",
         "  BLAD BAD.SET: brak linii 3; nie wczytano"},
        {"an empty file", "", "  BLAD BAD.SET: brak linii 1; nie wczytano"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Window stack, panel, cursor and queued keys are set anew for each row, so the checks
        // below measure this load alone.
        ResetWindowStack();
        pc.files.WriteFile("BAD.SET", row.file);
        DrawStatusPanel(portName, {});
        platform::GoTo(9, 6);
        pc.keyboard.Clear();
        // BAD.SET is the sole file, so the bar already stands on it and Enter is enough to choose
        // it.
        pc.keyboard.Type("\r");
        LoadKeyerConfig();
        EXPECT_EQ(ScreenText(25, 25, 3, 60), row.message);
        // Rows that begin with a good 40 still have to leave 32 here: the values may be taken over
        // only after the whole file has been read.
        EXPECT_EQ(keyerSettings.speedWpm, 32);
        EXPECT_EQ(keyerSettings.qrqStep, 0);
        EXPECT_EQ(keyerSettings.toneHz, 500);
        EXPECT_TRUE(keyerSettings.cutNumbers);
        EXPECT_FALSE(programState.partialCheck);
        EXPECT_FALSE(keyerSettings.cqAuto);
        EXPECT_EQ(ConfigField(), "KONFIGUR. :  STAND.    ");
        EXPECT_EQ(WindowStackCount(), 0);
        EXPECT_EQ(platform::WhereX(), 9);
        EXPECT_EQ(platform::WhereY(), 6);
    }
}

// A file removed while the chooser is open: named on the message line, nothing loaded.
TEST_F(ProgramConfigTest, AFileGoneBeforeItIsReadIsSaidAndChangesNothing) {
    pc.files.WriteFile("GONE.SET", DefaultFile);
    DrawStatusPanel(portName, {});
    pc.keyboard.Type("\r");
    // The hook runs when the chooser asks for a key, by which time the file is already listed. The
    // Enter that follows therefore chooses a name whose file no longer exists.
    pc.keyboard.SetBeforeKeyHook(
        [this] { std::remove((std::string(pc.files.Root()) + "/GONE.SET").c_str()); });
    LoadKeyerConfig();
    // The hook is taken off again, so that it does not run before keys read later.
    pc.keyboard.SetBeforeKeyHook(nullptr);
    EXPECT_EQ(ScreenText(25, 25, 3, 60), "  BLAD GONE.SET: brak pliku; nie wczytano");
    EXPECT_EQ(ConfigField(), "KONFIGUR. :  STAND.    ");
    EXPECT_EQ(keyerSettings.speedWpm, 32);
}

// The chooser has one hot key more than files: that letter, and Enter on it, load nothing.
TEST_F(ProgramConfigTest, TheHotKeyBehindTheLastFileLoadsNothing) {
    struct Row {
        const char* name;
        int files;
        const char* keys;
    };
    // The letter is the one right after the last file: B is the second letter for one file, and U
    // the twenty-first for twenty.
    const Row rows[] = {
        {"one file, B and Enter", 1, "B\r"},
        {"two files, C and Enter", 2, "C\r"},
        {"twenty files, U and Enter", 20, "U\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetWindowStack();
        // Files of the earlier row are removed, so that the chooser holds exactly the number of
        // names the row states.
        for (const std::string& name : pc.files.Names()) {
            std::remove((std::string(pc.files.Root()) + "/" + name).c_str());
        }
        for (int i = 1; i <= row.files; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "C%02d.SET", i);
            // The speed and cut numbers in these files differ from the start values, so a load by
            // mistake would be seen in the checks below.
            pc.files.WriteFile(name, SetFile({"40", "2", "FALSE", "700", "4", "TRUE", "1.2",
                                              "1000", "TRUE", "360"}));
        }
        DrawStatusPanel(portName, {});
        const std::string before = ScreenText();
        pc.keyboard.Clear();
        pc.keyboard.Type(row.keys);
        LoadKeyerConfig();
        // Both keys must be used up: the letter alone does not end the chooser, the Enter behind
        // it does.
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
        EXPECT_EQ(ScreenText(), before);
        EXPECT_EQ(keyerSettings.speedWpm, 32);
        EXPECT_TRUE(keyerSettings.cutNumbers);
        EXPECT_EQ(WindowStackCount(), 0);
    }
}

TEST_F(ProgramConfigTest, LoadingAChosenFileSetsTheSpeedAndShowsItsName) {
    pc.files.WriteFile("FAST.SET", SetFile({"40", "2", "FALSE", "700", "4", "TRUE",
                                            " 1.2000000000E+00", "1000", "TRUE", "360"}));
    pc.files.WriteFile("SLOW.SET", SetFile({"20", "0", "TRUE", "500", "0", "FALSE",
                                            " 1.0000000000E+00", "900", "FALSE", "0"}));
    DrawStatusPanel(portName, {});
    EXPECT_EQ(ConfigField(), "KONFIGUR. :  STAND.    ");
    platform::GoTo(9, 6);
    pc.keyboard.Type("A\r"); // the hot key moves the bar, Enter chooses
    LoadKeyerConfig();
    EXPECT_EQ(keyerSettings.speedWpm, 40);
    EXPECT_EQ(keyerSettings.qrqStep, 4);
    EXPECT_FALSE(keyerSettings.cutNumbers);
    EXPECT_EQ(keyerSettings.toneHz, 700);
    EXPECT_TRUE(programState.partialCheck);
    EXPECT_DOUBLE_EQ(keyerSettings.spaceRatio, 1.2);
    EXPECT_EQ(keyerSettings.dashFactor, 1000);
    EXPECT_EQ(keyerSettings.cqIntervalTicks, 360);
    // Automatic CQ is on but waits for F1 or CQCQ.
    EXPECT_TRUE(keyerSettings.cqAuto);
    EXPECT_TRUE(cqSuspended);
    // SetSpeed: the timing of 40 WPM.
    EXPECT_EQ(keyerTiming.dotTicks, 300 / 40);
    EXPECT_EQ(keyerTiming.dashTicks, 1000 / 40);
    EXPECT_EQ(keyerTiming.elementGapTicks, 6); // 1.2 * 200 / 40
    // The panel names the file and the keyer values.
    EXPECT_EQ(ConfigField(), "KONFIGUR. :  FAST      ");
    EXPECT_EQ(RowText(6, 34, 52), "SZYBK.CW  :  40 WPM");
    // The chooser is gone, the log window is back with the cursor where it stood.
    EXPECT_EQ(WindowStackCount(), 0);
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::WhereX(), 9);
    EXPECT_EQ(platform::WhereY(), 6);
    EXPECT_EQ(platform::TextAttribute(), 0x2F);

    // The second load starts from the settings of the first, which shows that a file replaces
    // values already loaded and not just the start values.
    pc.keyboard.Type("B\r");
    LoadKeyerConfig();
    EXPECT_EQ(keyerSettings.speedWpm, 20);
    EXPECT_EQ(ConfigField(), "KONFIGUR. :  SLOW      ");
    // A file without automatic CQ switches it off.
    EXPECT_FALSE(keyerSettings.cqAuto);
}

TEST_F(ProgramConfigTest, EscInTheChooserLoadsNothingAndLeavesThePanel) {
    pc.files.WriteFile("FAST.SET", SetFile({"40", "2", "FALSE", "700", "4", "TRUE",
                                            " 1.2000000000E+00", "1000", "TRUE", "360"}));
    DrawStatusPanel(portName, {});
    const std::string before = ScreenText();
    // A lone Esc leaves the chooser; the file's 40 WPM and FALSE for cut numbers would show if it
    // were loaded all the same.
    pc.keyboard.Type("\x1b");
    LoadKeyerConfig();
    EXPECT_EQ(ScreenText(), before);
    EXPECT_EQ(keyerSettings.speedWpm, 32);
    EXPECT_TRUE(keyerSettings.cutNumbers);
    EXPECT_EQ(platform::TextAttribute(), 0x2F);
}

TEST_F(ProgramConfigTest, WithoutSetFilesNothingIsDrawnAndNoKeyRead) {
    // A file with another extension is present, so the test also shows that it is not offered.
    pc.files.WriteFile("TEST.PAR", "not a configuration\r\n");
    const std::string before = ScreenText();
    pc.keyboard.Type("\r");
    LoadKeyerConfig();
    EXPECT_EQ(ScreenText(), before);
    // The Enter is still in the queue, which proves that the chooser never asked for a key.
    EXPECT_EQ(pc.keyboard.Remaining(), 1U);
}

TEST_F(ProgramConfigTest, TheChooserOffersTheFirstTwentyFilesWithTheirHotKeys) {
    for (int i = 1; i <= 21; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "C%02d.SET", i);
        pc.files.WriteFile(name, DefaultFile);
    }
    // No keys are queued, so the chooser is stopped at its first key request and stays on the
    // screen for the checks.
    ASSERT_TRUE(RunUntilKeysRunOut([] { LoadKeyerConfig(); }));
    // The window (57, 2)-(78, 23): twenty names, letters A to T.
    EXPECT_EQ(RowText(2, 57, 78), "╔═══ ZALADUJ PAR. ═══╗");
    EXPECT_EQ(RowText(3, 58, 77), "     A.  C01        ");
    EXPECT_EQ(RowText(22, 58, 77), "     T.  C20        ");
    EXPECT_EQ(RowText(23, 57, 78), "╚════════════════════╝");
    EXPECT_EQ(ScreenText(1, 25).find("C21"), std::string::npos);
    // The bar of interior columns 4 to 23 shows on 4 to 19: the columns beyond the window
    // toggle column 20 back.
    EXPECT_EQ(AttributeAt(60, 3), 0x0F);
    EXPECT_EQ(AttributeAt(61, 3), 0x4F);
    EXPECT_EQ(AttributeAt(76, 3), 0x4F);
    EXPECT_EQ(AttributeAt(77, 3), 0x0F);
    EXPECT_EQ(AttributeAt(61, 4), 0x0F);
}

TEST_F(ProgramConfigTest, AFailedSaveIsARuntimeErrorAndKeepsTheEarlierFile) {
    pc.files.WriteFile("FAST.SET", "earlier\r\n");
    // The failure is placed on the rename, the step that would put the new contents under the
    // final name.
    pc.files.FailNext(platform::FileOperation::Rename, EIO);
    pc.keyboard.Type("FAST\r");
    EXPECT_EQ(ExitCodeOf([] { SaveConfig(); }), 101);
    EXPECT_EQ(pc.files.ReadFile("FAST.SET"), "earlier\r\n");
    // With FAST.SET as the one remaining name, no half-finished file is left behind by the failed
    // save.
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{"FAST.SET"}));
}

TEST_F(ProgramConfigTest, ASavedFileLoadsBackToTheSameSettings) {
    keyerSettings.speedWpm = 55;
    keyerSettings.qrqStep = 3;
    keyerSettings.spaceRatio = 0.8;
    // The largest signed 32-bit value, to show that the interval goes through the text without
    // being cut.
    keyerSettings.cqIntervalTicks = 2147483647;
    WriteConfigFile("ROUND.SET", ConfigInForce());
    ProgramConfig read;
    ConfigReadFault fault;
    ASSERT_TRUE(ReadConfigFile("ROUND.SET", read, fault));
    EXPECT_EQ(read.speedWpm, 55);
    EXPECT_EQ(read.qrqStep, 3);
    // 0.8 has no exact binary form, so this checks that the ten decimals in the file are enough to
    // get the same double back.
    EXPECT_DOUBLE_EQ(read.spaceRatio, 0.8);
    EXPECT_EQ(read.cqIntervalTicks, 2147483647);
}

// The whole text has to be a number, and a digit must stand before the point: .5 and 1.5x are
// refused. A line in a settings file is treated more loosely, as "15E-1 ratio" is accepted there.
TEST(ConfigRealTest, OnlyPlainDecimalRealsAreNumbers) {
    struct Row {
        const char* text;
        bool valid;
        double value;
    };
    const Row rows[] = {
        {"1", true, 1.0},         {"-1.5", true, -1.5},      {"+2.25", true, 2.25},
        {"1.0000000000E+00", true, 1.0}, {"15E-1", true, 1.5}, {"", false, 0},
        {"-", false, 0},          {".5", false, 0},          {"1,5", false, 0},
        {"inf", false, 0},        {"nan", false, 0},         {"0x10", false, 0},
        {"1E999", false, 0},      {"1.5x", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        double value = 0;
        EXPECT_EQ(ParseConfigReal(row.text, value), row.valid);
        // The value is compared for accepted texts alone; nothing is required of it after a
        // refusal.
        if (row.valid) {
            EXPECT_DOUBLE_EQ(value, row.value);
        }
    }
}

// The three rows cover both ends and the middle: the huge ratio stops at 65535, -5 would give -50
// ticks and becomes 0, and 2.5 gives 25 unchanged.
TEST_F(ProgramConfigTest, ARatioBeyondTheTickCountIsCutToIt) {
    struct Row {
        const char* ratio;
        std::uint16_t gapTicks;
    };
    // At 20 WPM a ratio r gives r * 10 ticks; what the 16-bit count cannot hold is cut to it.
    const Row rows[] = {{" 9.9999999999E+99", 65535}, {"-5.0000000000E+00", 0}, {"2.5", 25}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ratio);
        // The same name is written over each time, so one file is on offer and a single Enter
        // loads this row's ratio.
        pc.files.WriteFile("RATIO.SET", SetFile({"20", "0", "TRUE", "500", "0", "FALSE",
                                                 row.ratio, "900", "FALSE", "0"}));
        pc.keyboard.Type("\r");
        LoadKeyerConfig();
        // Loading also recomputes the timing, so the gap can be checked without setting the speed
        // separately.
        EXPECT_EQ(keyerTiming.elementGapTicks, row.gapTicks);
    }
}
