// The CW buffers as the operator uses them: function keys, macros, type-ahead, automatic CQ,
// the buffer editor, keyboard sending, the speed and ratio keys, the commands QRQ and CQCQ.
#include <gtest/gtest.h>

#include "platform/test/screen_reader.h"
#include "platform/test/test_platform.h"
#include "platform/terminal/text_page.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "keyer_test_support.h"
#include "shared/key_code.h"

namespace {

using keyer_test::Com1Register;
using keyer_test::KeyerTest;
using platform::test::AttributeAt;
using platform::test::CharacterAt;
using platform::test::RowText;

constexpr char End = CqEndMark;

class CwBuffersTest : public KeyerTest {
protected:
    void SetUp() override {
        KeyerTest::SetUp();
        SetDefaultCwBuffers("SP9XYZ");
    }

    // The keyer sending on COM1, as after start-up.
    void Sending() {
        UsePort(1, 0, Com1Register);
        Install();
    }

    std::vector<KeyCode> Keys(std::string_view text) {
        std::vector<KeyCode> keys;
        for (char c : text) {
            keys.push_back(static_cast<std::uint8_t>(c));
        }
        return keys;
    }

    // Clock ticks (the working time counts each one) until the queue is in the state asked.
    int ClockTicksUntil(bool queueEmpty, int limit = 5000) {
        while (sendQueue.Empty() != queueEmpty && limit-- > 0) {
            pc.timer.Tick();
        }
        return workTicks;
    }
};

TEST_F(CwBuffersTest, DefaultBuffersOfANewContest) {
    CwBuffers[2] = "KEPT2";
    CwBuffers[5] = "KEPT5";
    CwBuffers[10] = "KEPT10";
    SetDefaultCwBuffers("SP9XYZ");
    const char* expected[11] = {"",           "CQ TEST  SP9XYZ  SP9XYZ", "KEPT2", "TU  SP9XYZ",
                                "SP9XYZ",     "KEPT5", "QRZ ? SP9XYZ", "RST?", "?",
                                "SRI QSO B4 ", "KEPT10"};
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("F" + std::to_string(n));
        EXPECT_EQ(CwBuffers[n], expected[n]);
    }
    SetDefaultCwBuffers("SP9ABCDEFGHIJK");
    EXPECT_EQ(CwBuffers[1], "CQ TEST  SP9ABCDEFGHIJK  SP9ABCDEFG") << "cut to 35";
}

TEST_F(CwBuffersTest, FunctionKeysAppendTheirTexts) {
    SendFunctionKey(scan::F3);
    SendFunctionKey(scan::F3);
    EXPECT_EQ(sendQueue, "TU  SP9XYZTU  SP9XYZ") << "the second copy follows the first";
    EmptySendQueue();
    SendFunctionKey(scan::F2); // empty buffer
    EXPECT_TRUE(sendQueue.Empty());
    SendFunctionKey(scan::F8);
    SendFunctionKey(scan::F7);
    EXPECT_EQ(sendQueue, "?RST?");
    EmptySendQueue();
    CwBuffers[1].Clear();
    SendFunctionKey(scan::F1);
    EXPECT_EQ(sendQueue, std::string(1, End)) << "F1 still queues the end of CQ";
    EmptySendQueue();
    SendFunctionKey(0x45); // F11's place: no message
    EXPECT_TRUE(sendQueue.Empty());
}

TEST_F(CwBuffersTest, FunctionKeysAreCutAt255Characters) {
    ReplaceSendQueue(std::string(250, 'E'));
    SendFunctionKey(scan::F3);
    EXPECT_EQ(sendQueue.Length(), 255U);
    EXPECT_EQ(sendQueue.View().substr(250), "TU  S");
}

TEST_F(CwBuffersTest, SerialTextOfTheCurrentLine) {
    struct Row {
        const char* name;
        const char* serial;
        const char* expected;
    };
    const Row rows[] = {
        {"line 7", "   7", "007"},
        {"line 42", "  42", "042"},
        {"line 100", " 100", "100"},
        {"line 1234 keeps its first three", "1234", "123"},
        {"an empty serial", "", "000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Line(1).serial = row.serial;
        SendFunctionKey(scan::F5);
        EXPECT_EQ(serialText, row.expected);
    }
}

TEST_F(CwBuffersTest, SerialMacroSendsCutNumbers) {
    Sending();
    logTable.current = 7;
    CwBuffers[2] = "%3";
    struct Row {
        const char* name;
        bool cutNumbers;
        const char* sent;
    };
    const Row rows[] = {{"cut", true, "TT7"}, {"not cut", false, "007"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.cutNumbers = row.cutNumbers;
        SendFunctionKey(scan::F2);
        EXPECT_EQ(SentText(), row.sent);
    }
}

TEST_F(CwBuffersTest, CutNumbersCommandSwitchesAndShows) {
    Sending();
    Line(1).rstSent = "599";
    CwBuffers[2] = "%2";
    CutNumbersCommand();
    EXPECT_FALSE(keyerSettings.cutNumbers);
    EXPECT_EQ(RowText(5, 56, 59), "WYL.");
    SendFunctionKey(scan::F2);
    EXPECT_EQ(SentText(), "599");
    CutNumbersCommand();
    EXPECT_TRUE(keyerSettings.cutNumbers);
    EXPECT_EQ(RowText(5, 56, 59), "WL. ");
    EXPECT_EQ(AttributeAt(56, 5), 0x4F);
    SendFunctionKey(scan::F2);
    EXPECT_EQ(SentText(), "5NN");
}

TEST_F(CwBuffersTest, MacrosSendTheValuesOfTheMomentTheyAreReached) {
    Sending();
    Line(1).call = "SP9A";
    CwBuffers[4] = "TU %1";
    SendFunctionKey(scan::F4);
    Line(1).call = "SP9ABC"; // corrected while TU is sent
    EXPECT_EQ(SentText(), "TU SP9ABC");
}

TEST_F(CwBuffersTest, AutomaticCqRepeatsAfterItsInterval) {
    Sending();
    CwBuffers[1] = "E";
    AutoCqCommand("10");
    EXPECT_EQ(keyerSettings.cqIntervalTicks, 180);
    EXPECT_EQ(RowText(7, 54, 58), "CQ10s");
    const int first = ClockTicksUntil(false);
    EXPECT_EQ(first, 6) << "the first CQ about 6 clock ticks after the command";
    EXPECT_EQ(sendQueue, std::string("E") + End);
    const int ended = ClockTicksUntil(true);
    EXPECT_EQ(cqCounter, 0);
    const int second = ClockTicksUntil(false);
    EXPECT_EQ(second - ended, 181) << "the interval plus one after the CQ ended";
    const int third = ClockTicksUntil(true);
    EXPECT_EQ(ClockTicksUntil(false) - third, 181);
}

TEST_F(CwBuffersTest, FunctionKeyDuringAutomaticCqStopsAndSuspendsIt) {
    Sending();
    AutoCqCommand("10");
    ClockTicksUntil(false);
    EngineTicks(3); // the first dash of "CQ TEST..." is being keyed
    ASSERT_TRUE(KeyDown());
    SendFunctionKey(scan::F3);
    EXPECT_TRUE(KeyDown()) << "the dash being keyed runs on";
    EXPECT_EQ(sendQueue, "C TU  SP9XYZ")
        << "the CQ's character ends after that dash; one word space, then the F3 text";
    EXPECT_TRUE(cqSuspended);
    const std::vector<keyer_test::KeyRun> runs = TraceUntilIdle();
    ASSERT_GE(runs.size(), 3U);
    EXPECT_EQ(3 + runs[0].ticks, keyerTiming.dashTicks) << "the whole dash";
    EXPECT_EQ(runs[1].ticks, keyerTiming.letterGapTicks + 3 + keyerTiming.elementGapTicks + 2)
        << "a letter gap and a word space";
    EXPECT_EQ(Decode({runs.begin() + 2, runs.end()}, keyerTiming), "TU SP9XYZ");
    pc.timer.Tick(11 * 400);
    EXPECT_TRUE(sendQueue.Empty()) << "suspended: no CQ comes back";

    SendFunctionKey(scan::F1);
    EXPECT_FALSE(cqSuspended) << "F1 lifts the suspension";
    EXPECT_EQ(cqCounter, 175);
    EXPECT_EQ(sendQueue, std::string("CQ TEST  SP9XYZ  SP9XYZ") + End);
}

TEST_F(CwBuffersTest, EscapeSuspendsTheAutomaticCqToo) {
    Sending();
    AutoCqCommand("");
    ClockTicksUntil(false);
    StopSending();
    EXPECT_TRUE(cqSuspended);
    pc.timer.Tick(11 * 200);
    EXPECT_TRUE(sendQueue.Empty());
}

TEST_F(CwBuffersTest, NoCqStartsWithAutomaticCqOff) {
    Sending();
    // As a configuration loaded with automatic CQ off can leave them.
    keyerSettings.cqAuto = false;
    keyerSettings.cqIntervalTicks = 0;
    cqCounter = 50;
    pc.timer.Tick(11 * 20);
    EXPECT_TRUE(sendQueue.Empty());
}

TEST_F(CwBuffersTest, AutomaticCqCommand) {
    struct Row {
        const char* name;
        const char* digits;
        bool on;
        std::int32_t interval;
        const char* shown;
    };
    // One after the other: each switches.
    const Row rows[] = {
        {"no digits: 60 ticks", "", true, 60, "CQ3s "},
        {"again: off", "", false, 60, "     "},
        {"00 gives 60", "00", true, 60, "CQ3s "},
        {"-5 gives 60", "-5", false, 60, "     "},
        {"10 seconds", "10", true, 180, "CQ10s"},
        {"typed again: off", "10", false, 180, "     "},
        {"only two characters count", "123", true, 216, "CQ12s"},
        {"not a number", "X1", false, 60, "     "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SetPageCell(6 * 80 + 57, {' ', 0x4F});
        cqSuspended = true;
        AutoCqCommand(row.digits);
        EXPECT_EQ(keyerSettings.cqAuto, row.on);
        EXPECT_EQ(keyerSettings.cqIntervalTicks, row.interval);
        EXPECT_EQ(cqCounter, row.interval - 5);
        EXPECT_EQ(cqSuspended, !row.on) << "switched on, it runs at once";
        EXPECT_EQ(RowText(7, 54, 58), row.shown);
    }
}

TEST_F(CwBuffersTest, InsertSendsTheF10TextAndStartsTheTypeAhead) {
    CwBuffers[10] = "%1#### 5NN";
    typeAhead = "XY";
    ReplaceSendQueue("QRZ");
    SendFunctionKey(scan::Insert);
    EXPECT_EQ(sendQueue, "QRZ%1#### 5NN");
    EXPECT_TRUE(programState.insertUsed);
    EXPECT_TRUE(typeAheadOn);
    EXPECT_TRUE(typeAhead.Empty());
}

TEST_F(CwBuffersTest, InsertOnADuplicateLineSendsTheDupeText) {
    Line(1).call = "SP9ABC";
    programState.dupeFlag = true;
    ReplaceSendQueue("TU  SP9XYZ");
    SendFunctionKey(scan::Insert);
    EXPECT_EQ(sendQueue, "+SP9ABCSRI QSO B4 ") << "whatever was queued is replaced";
    EXPECT_TRUE(programState.insertUsed);
}

TEST_F(CwBuffersTest, TypeAheadSendsTheCallAsItIsTyped) {
    Sending();
    Line(1).call = "SP9";
    CwBuffers[10] = "%1#### 5NN";
    SendFunctionKey(scan::Insert);
    int ticks = 0;
    bool typedC = false;
    const KeyerTiming timing = keyerTiming;
    const auto runs = TraceUntilIdle(20000, [&] {
        ++ticks;
        // The operator goes on typing the call while its first part is sent.
        if (ticks == 40) {
            AddTypeAhead('A');
            AddTypeAhead('B');
        }
        if (!typedC && sendQueue.View().starts_with("AB###")) {
            AddTypeAhead('C');
            typedC = true;
        }
    });
    EXPECT_TRUE(typedC);
    EXPECT_EQ(Decode(runs, timing), "SP9ABC 5NN");
}

TEST_F(CwBuffersTest, TypeAheadHoldsAtMostFourCharacters) {
    for (char c : std::string_view("SP9ABC")) {
        AddTypeAhead(c);
    }
    EXPECT_EQ(typeAhead, "SP9A");
    DropLastTypeAhead();
    EXPECT_EQ(typeAhead, "SP9");
    ClearTypeAhead();
    EXPECT_TRUE(typeAhead.Empty());
}

TEST_F(CwBuffersTest, DupeNoticeReplacesWhatIsBeingSent) {
    Sending();
    ReplaceSendQueue("TTT");
    EngineTicks(5);
    SendDupeNotice();
    EXPECT_TRUE(KeyDown()) << "the dash being keyed runs on";
    EXPECT_EQ(sendQueue, "T  SRI QSO B4 ");
    EXPECT_TRUE(cqSuspended);
    EmptySendQueue();
    SendDupeNotice();
    EXPECT_TRUE(sendQueue.Empty()) << "nothing being sent: nothing happens";
}

TEST_F(CwBuffersTest, TextQueuedWhenALineIsFinishedWithPlus) {
    Line(1).call = "SP9ABD";
    ReplaceSendQueue("5NN");
    QueueFinishText();
    EXPECT_EQ(sendQueue, "5NNTU  SP9XYZ") << "appended";
    programState.callRetyped = true;
    QueueFinishText();
    EXPECT_EQ(sendQueue, "+SP9ABDTU  SP9XYZ") << "the corrected call again, raised";
    ReplaceSendQueue(std::string(250, 'E'));
    programState.callRetyped = false;
    QueueFinishText();
    EXPECT_EQ(sendQueue.Length(), 255U);
}

TEST_F(CwBuffersTest, QrqCommand) {
    struct Row {
        const char* name;
        std::uint8_t speedWpm;
        const char* digits;
        std::uint8_t expected;
        const char* shown;
    };
    const Row rows[] = {
        {"QRQ10", 32, "10", 10, "10 WPM "},
        {"QRQ75 is lowered to reach 60", 32, "75", 28, "28 WPM "},
        {"QRQ alone keeps it", 32, "", 28, "28 WPM "},
        {"QRQAB keeps it", 32, "AB", 28, "28 WPM "},
        {"at a higher base speed it is lowered", 50, "", 10, "10 WPM "},
        {"zero", 50, "0", 0, "0 WPM "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.speedWpm = row.speedWpm;
        QrqCommand(row.digits);
        EXPECT_EQ(keyerSettings.qrqStep, row.expected);
        EXPECT_EQ(RowText(6, 20, 19 + static_cast<int>(std::string_view(row.shown).size())),
                  row.shown);
    }
}

TEST_F(CwBuffersTest, SpeedKeysKeepTheSpeedInBounds) {
    struct Row {
        const char* name;
        std::uint8_t from;
        std::uint8_t scanCode;
        std::uint8_t expected;
    };
    const Row rows[] = {
        {"Ctrl-PgUp from 52", 52, scan::CtrlPgUp, 60},
        {"Ctrl-PgUp from 50", 50, scan::CtrlPgUp, 60},
        {"Ctrl-PgUp from 32", 32, scan::CtrlPgUp, 42},
        {"Ctrl-PgDn from 28", 28, scan::CtrlPgDn, 20},
        {"Ctrl-PgDn from 30", 30, scan::CtrlPgDn, 20},
        {"Ctrl-PgDn from 42", 42, scan::CtrlPgDn, 32},
        {"Ctrl-Right from 58", 58, scan::CtrlRight, 60},
        {"Ctrl-Right at 60", 60, scan::CtrlRight, 60},
        {"Ctrl-Left from 22", 22, scan::CtrlLeft, 20},
        {"Ctrl-Left at 20", 20, scan::CtrlLeft, 20},
        {"another key", 32, 0x62, 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.speedWpm = row.from;
        AdjustKeyer(row.scanCode, true);
        EXPECT_EQ(keyerSettings.speedWpm, row.expected);
        EXPECT_EQ(keyerTiming.dotTicks, 300 / row.expected) << "the timing follows";
    }
}

TEST_F(CwBuffersTest, SpeedKeysShowTheSpeedInTheStatusPanel) {
    platform::GoTo(14, 3); // the call field of row 3
    pc.keyboard.Type("zz");
    AdjustKeyer(scan::CtrlRight, true);
    EXPECT_EQ(RowText(6, 47, 49), "34 ");
    EXPECT_EQ(AttributeAt(47, 6), 0x4F);
    EXPECT_EQ(pc.keyboard.Remaining(), 0U) << "the waiting keys are discarded";
    const platform::WindowRect window = platform::CurrentWindow();
    EXPECT_EQ(window.left, 1);
    EXPECT_EQ(window.top, 8);
    EXPECT_EQ(window.right, 59);
    EXPECT_EQ(window.bottom, 18);
    EXPECT_EQ(platform::WhereX(), 14) << "the cursor is put back";
    EXPECT_EQ(platform::WhereY(), 3);
    EXPECT_EQ(platform::TextAttribute() >> 4, 2);

    platform::SetPageCell(5 * 80 + 46, {'#', 0x4F});
    AdjustKeyer(scan::CtrlRight, false);
    EXPECT_EQ(CharacterAt(47, 6), '#') << "shown only when asked";
}

TEST_F(CwBuffersTest, RatioKeysStepBetweenTheirLimits) {
    struct Row {
        const char* name;
        std::uint8_t scanCode;
        int presses;
        double spaceRatio;
        std::uint16_t dashFactor;
    };
    const Row rows[] = {
        {"Ctrl-F4 four times", 0x61, 4, 0.6, 900},
        {"Ctrl-F4 a fifth time", 0x61, 5, 0.6, 900},
        {"Ctrl-F3 five times", 0x60, 5, 1.5, 900},
        {"Ctrl-F3 a sixth time", 0x60, 6, 1.5, 900},
        {"Ctrl-F1 to the longest dash", 0x5E, 13, 1.0, 1500},
        {"Ctrl-F2 to the shortest", 0x5F, 7, 1.0, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.spaceRatio = 1.0;
        keyerSettings.dashFactor = 900;
        for (int i = 0; i < row.presses; ++i) {
            AdjustKeyer(row.scanCode, true);
        }
        EXPECT_EQ(keyerSettings.spaceRatio, row.spaceRatio);
        EXPECT_EQ(keyerSettings.dashFactor, row.dashFactor);
    }
    keyerSettings.spaceRatio = 1.0;
    for (int i = 0; i < 5; ++i) {
        AdjustKeyer(0x61, false);
    }
    for (int i = 0; i < 10; ++i) {
        AdjustKeyer(0x60, false);
    }
    EXPECT_EQ(keyerSettings.spaceRatio, 1.5) << "ten values from 0.6 to 1.5";
}

TEST_F(CwBuffersTest, RatioWindowsShowTheRatios) {
    struct Row {
        const char* name;
        std::uint16_t dashFactor;
        double spaceRatio;
        std::uint8_t scanCode;
        int top;
        std::uint8_t attribute;
        const char* label;
        const char* value;
    };
    const Row rows[] = {
        {"dash 900 after a step down and up", 950, 1.0, 0x5F, 22, 0x6F, " Dot / dash ratio    :",
         "          1 : 3.00"},
        {"dash 600", 650, 1.0, 0x5F, 22, 0x6F, " Dot / dash ratio    :", "          1 : 2.00"},
        {"dash 1500", 1450, 1.0, 0x5E, 22, 0x6F, " Dot / dash ratio    :", "          1 : 5.00"},
        {"space 0.6", 900, 0.7, 0x61, 24, 0x7F, " Dot / space ratio   :", "          1 : 0.60"},
        {"space 1.5", 900, 1.4, 0x60, 24, 0x7F, " Dot / space ratio   :", "          1 : 1.50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.dashFactor = row.dashFactor;
        keyerSettings.spaceRatio = row.spaceRatio;
        AdjustKeyer(row.scanCode, true);
        const std::string label = row.label;
        const std::string value = row.value;
        EXPECT_EQ(RowText(row.top, 35, 60), label + std::string(26 - label.size(), ' '));
        EXPECT_EQ(RowText(row.top + 1, 35, 60), value + std::string(26 - value.size(), ' '));
        EXPECT_EQ(AttributeAt(35, row.top), row.attribute);
        EXPECT_EQ(AttributeAt(60, row.top + 1), row.attribute);
    }
    EXPECT_EQ(keyerTiming.elementGapTicks, 9) << "1.5 x 200 / 32, applied by SetSpeed";
}

TEST_F(CwBuffersTest, SpeedOrRatioKeyEndsARaisedSpeed) {
    Sending();
    keyerSettings.qrqStep = 10;
    ReplaceSendQueue("+");
    EngineTick();
    ASSERT_EQ(keyerTiming.dotTicks, 7);
    AdjustKeyer(0x61, false);
    EXPECT_EQ(keyerTiming.dotTicks, 9);
}

struct BufferEdit {
    const char* name;
    std::uint8_t scanCode;
    const char* before;
    std::string keys;
    std::string after;
};

TEST_F(CwBuffersTest, BufferEditorStoresTheNewText) {
    const std::string enter = "\r";
    const std::string esc = "\x1B";
    const BufferEdit rows[] = {
        {"F10 gets #### after %1", 0x5D, "", "%1 5nn %3" + enter, "%1#### 5NN %3"},
        {"F10 loses its own #", 0x5D, "", "%1# tu" + enter, "%1#### TU"},
        {"F10 without %1: #### at the start", 0x5D, "", "tu 5nn" + enter, "####TU 5NN"},
        {"F10: only after the first %1", 0x5D, "", "5nn %1 %1" + enter, "5NN %1#### %1"},
        {"F10: #### pushes the end out", 0x5D, "",
         "%1" + std::string(33, 'e') + enter, "%1####" + std::string(29, 'E')},
        {"F3 as typed, in capitals", 0x56, "TU  SP9XYZ", "tu  %1 #" + enter, "TU  %1 #"},
        {"Enter alone keeps the buffer", 0x56, "TU  SP9XYZ", enter, "TU  SP9XYZ"},
        {"Esc keeps the buffer", 0x54, "CQ", "cq cq" + esc, "CQ"},
        {"cut to 35", 0x57, "", std::string(40, 'x') + enter, std::string(35, 'X')},
    };
    for (const BufferEdit& row : rows) {
        SCOPED_TRACE(row.name);
        const int number = row.scanCode - 0x53;
        CwBuffers[number] = row.before;
        pc.keyboard.Clear();
        pc.keyboard.Type(row.keys);
        EditCwBuffer(row.scanCode);
        EXPECT_EQ(CwBuffers[number], row.after);
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    }
}

TEST_F(CwBuffersTest, BufferEditorShowsTheMacroHelpAndTheOldText) {
    CwBuffers[10] = "%1#### 5NN";
    for (int cell = 0; cell < platform::PageCells; ++cell) {
        platform::SetPageCell(cell, {static_cast<std::uint8_t>('a' + cell % 26), 0x1E});
    }
    std::vector<std::uint8_t> before;
    for (int offset = 0; offset < platform::PageBytes; ++offset) {
        before.push_back(platform::PageByte(offset));
    }
    std::string help;
    std::string editor;
    bool hidden = false;
    pc.keyboard.SetBeforeKeyHook([&] {
        if (help.empty()) {
            help = platform::test::ScreenText(14, 19, 54, 77);
            editor = platform::test::ScreenText(22, 23, 10, 39);
            hidden = platform::CursorHidden();
            pc.keyboard.Type("\x1B");
        }
    });
    EditCwBuffer(0x5D);
    EXPECT_EQ(help, "  %1  =  JEGO_ZNAK\n"
                    "  %2  =  RST_NADANY\n"
                    "  %3  =  NR_KOLEJNY\n"
                    " --------------------\n"
                    "  +   =  akcel WLACZ\n"
                    "  -   =  akcel WYLACZ");
    EXPECT_EQ(editor.substr(0, editor.find('\n')), " Obecny tekst F10 - %1#### 5NN");
    EXPECT_EQ(editor.substr(editor.find('\n') + 1, 19), " Nowy tekst F10   -");
    EXPECT_TRUE(hidden);
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{6, 7}));
    EXPECT_EQ(WindowStackCount(), 0) << "both windows closed";
    for (int offset = 0; offset < platform::PageBytes; ++offset) {
        ASSERT_EQ(platform::PageByte(offset), before[static_cast<std::size_t>(offset)])
            << "the screen is given back, byte " << offset;
    }
}

TEST_F(CwBuffersTest, KeyboardSendingAppendsWhatIsTyped) {
    Line(1).call = "SP9ABC";
    serialText = "042";
    contestParams.sentReport = "KZ";
    contestParams.locator = "JO90AB";
    struct Row {
        const char* name;
        std::vector<KeyCode> keys; // Alt-K leaves after them
        std::uint8_t band;
        const char* queued;
    };
    const Row rows[] = {
        {"letters, digits and signs in capitals", Keys("ab1/?="), 1, "AB1/?="},
        {"comma, full stop and blank are ignored", Keys("a, b."), 1, "AB"},
        {"F1 and F3 append their buffers", {KeyF(1), KeyF(3)}, 1,
         "CQ TEST  SP9XYZ  SP9XYZTU  SP9XYZ"},
        {"F2: report and the last serial", {KeyF(2)}, 1, "5NN 042 "},
        {"F5: the call", {KeyF(5)}, 1, "SP9ABC"},
        {"F10 is ignored", {KeyF(10)}, 1, ""},
        {"Insert on 80 m: the county", {'E', KeyInsert}, 1, "+SP9ABC 5NN -042 KZ"},
        {"Insert on 40 m: the county too", {KeyInsert}, 2, "+SP9ABC 5NN -042 KZ"},
        {"Insert on 2 m: the locator", {KeyInsert}, 3, "+SP9ABC 5NN -042 JO90AB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        programState.currentBand = row.band;
        std::vector<KeyCode> keys = row.keys;
        keys.push_back(ExtendedKey(scan::AltK));
        FeedKeys(keys, 0);
        KeyboardCw();
        EXPECT_EQ(sendQueue, row.queued);
        EXPECT_EQ(KeysFed(), static_cast<int>(keys.size()));
    }
}

TEST_F(CwBuffersTest, KeyboardSendingLeavesWithAltXToo) {
    FeedKeys({'T', ExtendedKey(scan::AltX)}, 0);
    KeyboardCw();
    EXPECT_EQ(sendQueue, "T") << "what is queued goes on being sent";
}

TEST_F(CwBuffersTest, KeyboardSendingEscStopsFirstAndLeavesSecond) {
    Sending();
    bool downBeforeEsc = false;
    std::string queueAfterFirstEsc;
    // Nine engine ticks before each key: the first Esc comes in the middle of the first dash,
    // the second after the space left by the stop has been sent.
    FeedKeys({'T', 'T', 'T', KeyEsc, KeyEsc}, 9, [&](int index) {
        if (index == 3) {
            downBeforeEsc = KeyDown();
        }
        if (index == 4) {
            queueAfterFirstEsc = std::string(sendQueue.View());
        }
    });
    KeyboardCw();
    EXPECT_TRUE(downBeforeEsc);
    EXPECT_EQ(queueAfterFirstEsc, "") << "the space left by the stop was sent meanwhile";
    EXPECT_FALSE(KeyDown());
    EXPECT_EQ(KeysFed(), 5);
    EXPECT_EQ(WindowStackCount(), 0);
}

TEST_F(CwBuffersTest, KeyboardSendingStaysAfterAnEscThatStopped) {
    Sending();
    FeedKeys({'T', KeyEsc}, 3);
    EXPECT_THROW(KeyboardCw(), platform::test::KeyScriptExhausted)
        << "the mode waits for another key after the first Esc";
    EXPECT_EQ(sendQueue, " ");
}

TEST_F(CwBuffersTest, KeyboardSendingEndsTheElementBeingKeyed) {
    Sending();
    ReplaceSendQueue("TTT");
    EngineTicks(5);
    ASSERT_TRUE(KeyDown());
    bool down = true;
    std::string window;
    std::uint8_t labelAttribute = 0;
    FeedKeys({ExtendedKey(scan::AltK)}, 0, [&](int) {
        down = KeyDown();
        window = platform::test::ScreenText(20, 22, 22, 42);
        labelAttribute = AttributeAt(25, 21);
    });
    KeyboardCw();
    EXPECT_FALSE(down);
    EXPECT_EQ(morseEngine.elementTicks, 0);
    EXPECT_EQ(morseEngine.elementStep, 0);
    EXPECT_TRUE(sendQueue.Empty());
    EXPECT_EQ(window, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97\n"
                      "\xE2\x95\x91  CW = KLAWIATURA  \xE2\x95\x91\n"
                      "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x9D")
        << "columns 22 to 42, rows 20 to 22";
    EXPECT_EQ(labelAttribute, 0x8B) << "blinking";
}

TEST_F(CwBuffersTest, KeyboardSendingSpeedKeysAndTheCursorAtTheEnd) {
    struct Row {
        const char* name;
        KeyCode key;
        std::uint8_t speedWpm;
        double spaceRatio;
    };
    const Row rows[] = {
        {"Ctrl-PgUp", ExtendedKey(scan::CtrlPgUp), 42, 1.0},
        {"Ctrl-Right", ExtendedKey(scan::CtrlRight), 34, 1.0},
        {"Ctrl-Home is passed on and changes nothing", ExtendedKey(scan::CtrlHome), 32, 1.0},
        {"Ctrl-F3 is not passed on", KeyCtrlF(3), 32, 1.0},
    };
    for (const bool insertMode : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            keyerSettings.speedWpm = 32;
            programState.insertMode = insertMode;
            platform::SetPageCell(5 * 80 + 46, {'#', 0x4F});
            FeedKeys({row.key, 'E', ExtendedKey(scan::AltK)}, 0);
            KeyboardCw();
            EXPECT_EQ(keyerSettings.speedWpm, row.speedWpm);
            EXPECT_EQ(keyerSettings.spaceRatio, row.spaceRatio);
            EXPECT_EQ(sendQueue, "E") << "the key after a speed key is not discarded";
            EXPECT_EQ(CharacterAt(47, 6), '#') << "nothing shown";
            EXPECT_EQ(platform::GetCursorShape(),
                      insertMode ? (platform::CursorShape{0, 31}) : (platform::CursorShape{30, 31}));
        }
    }
}

} // namespace
