// The CW buffers as the operator uses them: function keys, macros, type-ahead, the automatic
// CQ they start and suspend, the duplicate notice and the text of a line finished with '+'.
#include <gtest/gtest.h>

#include "platform/test/screen_reader.h"
#include "platform/test/test_platform.h"
#include "platform/terminal/text_page.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "commands/keyer_commands.h"
#include "keyer/cw_buffers_fixture.h"
#include "shared/key_code.h"

namespace {

using namespace keyer_test;

// Only the buffers 1, 3, 4 and 6 to 9 get a default text; 2, 5 and 10 keep what they held, so
// calling SetDefaultCwBuffers again does not wipe them. The empty first entry of the table makes
// its index equal the key's number.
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
    // "CQ TEST  " takes 9 characters; the 14 of the call and two blanks make 25, which leaves 10
    // of the 35 for the second call, so HIJK is lost.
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
    // The end mark comes from the key, not from the buffer's text, so a cleared buffer 1 still
    // leaves one character in the queue.
    CwBuffers[1].Clear();
    SendFunctionKey(scan::F1);
    EXPECT_EQ(sendQueue, std::string(1, End)) << "F1 still queues the end of CQ";
    EmptySendQueue();
    SendFunctionKey(0x45); // F11's place: no message
    EXPECT_TRUE(sendQueue.Empty());
}

TEST_F(CwBuffersTest, FunctionKeysAreCutAt255Characters) {
    // 250 characters and the 10 of "TU  SP9XYZ" would make 260; the queue stops at 255, so only
    // five of the text get in.
    ReplaceSendQueue(std::string(250, 'E'));
    SendFunctionKey(scan::F3);
    EXPECT_EQ(sendQueue.Length(), 255U);
    EXPECT_EQ(sendQueue.View().substr(250), "TU  S");
}

// F5 sets serialText from the current line: blanks turn into zeros, an empty field gives "000",
// and of a longer serial only the first three characters count.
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
    // %3 is the serial of the current line, 007 for record 7; with cut numbers on its zeros are
    // keyed as T. SentText runs until the queue is empty, so the second row starts with nothing
    // left of the first.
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

TEST_F(CwBuffersTest, MacrosSendTheValuesOfTheMomentTheyAreReached) {
    Sending();
    Line(1).call = "SP9A";
    // The queue holds %1 itself, not the call, and the engine looks the call up only when it gets
    // there. Expanding it at the key press would send the old SP9A.
    CwBuffers[4] = "TU %1";
    SendFunctionKey(scan::F4);
    Line(1).call = "SP9ABC"; // corrected while TU is sent
    EXPECT_EQ(SentText(), "TU SP9ABC");
}

TEST_F(CwBuffersTest, AutomaticCqRepeatsAfterItsInterval) {
    Sending();
    CwBuffers[1] = "E";
    // Ten seconds become 180 clock ticks, 18 to the second.
    AutoCqCommand("10");
    EXPECT_EQ(keyerSettings.cqIntervalTicks, 180);
    EXPECT_EQ(RowText(7, 54, 58), "CQ10s");
    // The result is the running total of workTicks, not the ticks this call used, so intervals are
    // differences of two results; this one is compared directly because the test asks for no tick
    // before it. The limit of 5000 timer ticks is about 454 clock ticks, well over the 181 waited
    // for below.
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
    // The dash had run 3 ticks before the trace began, so they are added to its first run.
    EXPECT_EQ(3 + runs[0].ticks, keyerTiming.dashTicks) << "the whole dash";
    EXPECT_EQ(runs[1].ticks, keyerTiming.letterGapTicks + 3 + keyerTiming.elementGapTicks + 2)
        << "a letter gap and a word space";
    // The first two runs are the rest of the CQ's dash and the gap after it; decoded too, they
    // would put a stray character in front. The two blanks after TU are one long key-up, hence a
    // single blank here.
    EXPECT_EQ(Decode({runs.begin() + 2, runs.end()}, keyerTiming), "TU SP9XYZ");
    // 400 clock ticks are more than two intervals of 180, so a CQ that was only postponed would
    // show.
    pc.timer.Tick(11 * 400);
    EXPECT_TRUE(sendQueue.Empty()) << "suspended: no CQ comes back";

    SendFunctionKey(scan::F1);
    EXPECT_FALSE(cqSuspended) << "F1 lifts the suspension";
    // The counter is set 5 short of the interval of 180.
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
    // A counter of 50 is already past an interval of 0, so only cqAuto keeps a CQ from starting in
    // these 20 clock ticks.
    cqCounter = 50;
    pc.timer.Tick(11 * 20);
    EXPECT_TRUE(sendQueue.Empty());
}

TEST_F(CwBuffersTest, InsertSendsTheF10TextAndStartsTheTypeAhead) {
    // The macro and the four # are queued as they stand, behind what was there. The old XY is
    // dropped, or it would be sent as part of the new call.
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
    // The text is a plus sign, the call and the default of buffer 9; the F10 text is not used for
    // a duplicate.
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
        // The first # reached takes all that has been typed, so "####" becomes "AB###". C, typed
        // then, goes out at the next #, and those left over add no character. The flag is needed
        // because the queue looks the same for many ticks while A is keyed.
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
    // B and C found the type-ahead full and were dropped; the characters already held stay.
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
    // The T being keyed stays in the queue until its dash ends, and the other two are dropped.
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
    // The queue still holds the text of the first step, so the next check also proves that a
    // retyped call replaces the queue where the plain case appends.
    programState.callRetyped = true;
    QueueFinishText();
    EXPECT_EQ(sendQueue, "+SP9ABDTU  SP9XYZ") << "the corrected call again, raised";
    ReplaceSendQueue(std::string(250, 'E'));
    programState.callRetyped = false;
    QueueFinishText();
    EXPECT_EQ(sendQueue.Length(), 255U);
}

} // namespace
