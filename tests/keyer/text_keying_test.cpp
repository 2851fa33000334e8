// A COM port whose device takes text: the engine hands it each character as it starts it,
// waits while the device is behind, and clears it on every stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/platform/exit_path.h"
#include "console/platform/test/screen_reader.h"
#include "keyer_test_support.h"

namespace {

using keyer_test::Com1Register;
using keyer_test::KeyerTest;
using Answer = platform::TextKeyer::Answer;
using platform::test::RowText;

// A keyer in memory: what it was given, at which engine tick and speed, and how often it was
// cleared. It answers Wait while told to, and Stopped once when told to.
class MemoryTextKeyer final : public platform::PortDevice, public platform::TextKeyer {
public:
    const char* Describe() const override { return "text"; }
    bool Open(char*, std::size_t) override {
        open = true;
        return true;
    }
    bool IsOpen() const override { return open; }
    void WriteRegister(std::uint8_t value) override { lastRegister = value; }
    void Close(bool) override {
        open = false;
        ++closes;
    }
    TextKeyer* Text() override { return this; }
    bool Failed(char* reason, std::size_t reasonSize) const override {
        if (failed) {
            std::snprintf(reason, reasonSize, "/dev/keyer: gone");
        }
        return failed;
    }
    bool TakeNotice(char* out, std::size_t outSize) override {
        if (notice.empty()) {
            return false;
        }
        std::snprintf(out, outSize, "%s", notice.c_str());
        notice.clear();
        return true;
    }

    Answer Send(char character, std::uint8_t speedWpm) override {
        ++calls;
        if (stopNext) {
            stopNext = false;
            return Answer::Stopped;
        }
        if (waits > 0) {
            --waits;
            return Answer::Wait;
        }
        text += character;
        speeds.push_back(speedWpm);
        ticks.push_back(*engineTicks);
        return Answer::Taken;
    }
    void Clear() override { ++clears; }
    Answer Poll() override {
        ++polls;
        if (stopOnPoll) {
            stopOnPoll = false;
            return Answer::Stopped;
        }
        return Answer::Taken;
    }

    bool open = false;
    int closes = 0;
    std::uint8_t lastRegister = 0;
    std::string text;
    std::vector<int> speeds;
    std::vector<int> ticks;
    int calls = 0;
    int clears = 0;
    int waits = 0;
    bool stopNext = false;
    int polls = 0;
    bool stopOnPoll = false;
    bool failed = false;
    std::string notice;
    const int* engineTicks = nullptr;
};

class TextKeyingTest : public KeyerTest {
protected:
    void SetUp() override {
        KeyerTest::SetUp();
        keyer.engineTicks = &ticks_;
        platform::PortMap map;
        map.com[0] = &keyer;
        platform::InstallPortMap(map);
        ReadPortTables();
        keyerSettings.keyingRegister = Com1Register;
        IdentifyPort();
        Install();
    }
    void TearDown() override {
        RemoveKeyer();
        KeyerTest::TearDown();
    }
    void Tick() {
        EngineTick();
        ++ticks_;
    }
    // Engine ticks until the queue is empty; how many.
    int RunUntilIdle(int limit = 20000) {
        int count = 0;
        while (!sendQueue.Empty() && count < limit) {
            Tick();
            ++count;
        }
        return count;
    }

    MemoryTextKeyer keyer;

private:
    int ticks_ = 0;
};

} // namespace

TEST_F(TextKeyingTest, TheTextDriverIsSelectedForADeviceThatTakesText) {
    EXPECT_EQ(selectedDriver, &TextDriver);
    EXPECT_EQ(portName, "COM1");
}

TEST_F(TextKeyingTest, EachCharacterIsHandedOverOnTheTickTheEngineStartsIt) {
    ReplaceSendQueue("CQ TEST");
    RunUntilIdle();
    EXPECT_EQ(keyer.text, "CQ TEST");
    // Panel 32 keys a dot of 9 engine ticks, 49.4 ms: the device gets 24 WPM (50 ms).
    EXPECT_EQ(keyer.speeds, std::vector<int>(7, 24));
    // With the defaults (dot 9, dash 28, element gap 6, letter gap 28) every step counts its
    // length and one tick more: a dot 10, a dash 29, the gap after an element 7, the gap
    // after the last one 29; the removal is one tick. C (-.-.) thus starts Q 129 ticks later,
    // Q (--.-) the space 148 ticks later, and the space (its gap and the removal) T 8 later.
    ASSERT_EQ(keyer.ticks.size(), 7U);
    EXPECT_EQ(keyer.ticks[1] - keyer.ticks[0], 29 + 7 + 10 + 7 + 29 + 7 + 10 + 29 + 1);
    EXPECT_EQ(keyer.ticks[2] - keyer.ticks[1], 29 + 7 + 29 + 7 + 10 + 7 + 29 + 29 + 1);
    EXPECT_EQ(keyer.ticks[3] - keyer.ticks[2], 7 + 1);
}

TEST_F(TextKeyingTest, SpeedMarksAndMacrosReachTheDeviceAsTheEngineTakesThem) {
    keyerSettings.qrqStep = 10;
    Line(1).call = "SP1ABC";
    ReplaceSendQueue("+CQ-%1");
    RunUntilIdle();
    EXPECT_EQ(keyer.text, "CQSP1ABC");
    // Panel 42 (dot 7 ticks) is 31 WPM on the device, panel 32 (dot 9) 24.
    const std::vector<int> speeds = {31, 31, 24, 24, 24, 24, 24, 24};
    EXPECT_EQ(keyer.speeds, speeds);
}

TEST_F(TextKeyingTest, WhileTheDeviceIsBehindTheEngineWaitsOnTheCharacter) {
    ReplaceSendQueue("E");
    keyer.waits = 5;
    for (int i = 0; i < 5; ++i) {
        Tick();
        EXPECT_EQ(pc.speaker.CurrentToneHz(), 0) << "no side-tone before the device takes it";
        EXPECT_EQ(sendQueue, "E");
    }
    EXPECT_TRUE(keyer.text.empty());
    Tick();
    EXPECT_EQ(keyer.text, "E");
    EXPECT_EQ(pc.speaker.CurrentToneHz(), keyerSettings.toneHz) << "the side-tone follows";
    // The dot is then timed as on a line device: 9 more ticks down, the letter gap, removal.
    EXPECT_EQ(RunUntilIdle(), 9 + 29 + 1);
    EXPECT_EQ(keyer.calls, 6);
}

TEST_F(TextKeyingTest, StopSendingClearsTheDevice) {
    ReplaceSendQueue("TEST TEST");
    for (int i = 0; i < 40; ++i) {
        Tick();
    }
    StopSending();
    EXPECT_EQ(keyer.clears, 1);
    EXPECT_EQ(sendQueue, " ");
    EXPECT_TRUE(cqSuspended);
    RunUntilIdle();
    // T was under way (its dash and gap take 59 ticks); the space the stop leaves is timed
    // by the engine only: nothing reaches the device after its clear.
    EXPECT_EQ(keyer.text, "T");
    EXPECT_EQ(keyer.calls, 1);
}

TEST_F(TextKeyingTest, APaddleBreakInStopsTheSending) {
    ReplaceSendQueue("TEST");
    Tick();
    keyer.stopNext = true;
    RunUntilIdle();
    EXPECT_EQ(keyer.text, "T");
    EXPECT_EQ(keyer.clears, 1);
    EXPECT_TRUE(cqSuspended);
}

TEST_F(TextKeyingTest, BetweenMessagesTheDeviceIsReadAndABreakInEndsOnlyTheLastOne) {
    ReplaceSendQueue("E");
    RunUntilIdle();
    const int pollsBefore = keyer.polls;
    Tick();
    EXPECT_EQ(keyer.polls, pollsBefore + 1) << "read on an engine tick with nothing queued";
    // The paddle on the last characters the device still keys: it stops there.
    keyer.stopOnPoll = true;
    Tick();
    EXPECT_EQ(keyer.clears, 1);
    EXPECT_TRUE(cqSuspended);
    RunUntilIdle();
    // The next message goes out whole.
    AppendToSendQueue("TU");
    RunUntilIdle();
    EXPECT_EQ(keyer.text, "ETU");
}

TEST_F(TextKeyingTest, AFailedDeviceIsSaidShowsBrakAndTheComCommandOpensItAgain) {
    ReplaceSendQueue("TEST");
    Tick();
    keyer.failed = true;
    KeyingDeviceEvent();
    EXPECT_EQ(selectedDriver, nullptr);
    EXPECT_TRUE(portName.Empty());
    EXPECT_EQ(keyer.closes, 1) << "closed";
    EXPECT_EQ(RowText(25, 3, 40), "  COM1 przerwany: /dev/keyer: gone    ");
    EXPECT_EQ(RowText(7, 20, 23), "BRAK");
    // The sending goes on with the side-tone only.
    RunUntilIdle();
    EXPECT_EQ(keyer.text, "T");
    // Back: COM1 opens it again and takes the message away.
    keyer.failed = false;
    SelectComPort('1');
    EXPECT_EQ(selectedDriver, &TextDriver);
    EXPECT_EQ(portName, "COM1");
    EXPECT_TRUE(keyer.open);
    EXPECT_EQ(RowText(25, 3, 40), std::string(38, ' '));
    EXPECT_EQ(RowText(7, 20, 23), "COM1");
}

TEST_F(TextKeyingTest, ADevicesNoticeIsSaidWithItsPort) {
    keyer.notice = "bez echa";
    KeyingDeviceEvent();
    EXPECT_EQ(RowText(25, 3, 20), "  COM1: bez echa  ");
    EXPECT_EQ(selectedDriver, &TextDriver) << "a notice changes nothing else";
    // Nothing to say: the message line stays as it is.
    KeyingDeviceEvent();
    EXPECT_EQ(RowText(25, 3, 20), "  COM1: bez echa  ");
}

TEST_F(TextKeyingTest, NothingFollowsAClearButTheNextTextsCharacters) {
    ReplaceSendQueue("TEST");
    Tick();
    StopSending();
    RunUntilIdle();
    ASSERT_EQ(keyer.text, "T");
    // The next message's own spaces reach the device again, once a character went first;
    // its leading ones do not.
    AppendToSendQueue("  TU 5NN");
    RunUntilIdle();
    EXPECT_EQ(keyer.text, "TTU 5NN");
}

TEST_F(TextKeyingTest, EveryExitClearsTheDeviceAndClosesIt) {
    ReplaceSendQueue("TEST TEST");
    for (int i = 0; i < 40; ++i) {
        Tick();
    }
    EXPECT_THROW(platform::ExitProgram(3), platform::test::ProgramExit);
    EXPECT_GE(keyer.clears, 1);
    EXPECT_EQ(keyer.closes, 1);
    EXPECT_FALSE(keyer.open);
}

TEST_F(TextKeyingTest, AReplacedQueueClearsWhatTheDeviceWasGiven) {
    Line(1).call = "SP1ABC";
    ReplaceSendQueue("CQ TEST");
    for (int i = 0; i < 40; ++i) {
        Tick();
    }
    // The duplicate notice replaces the CQ: the device drops the C it has.
    SendDupeNotice();
    EXPECT_EQ(keyer.clears, 1);
    RunUntilIdle();
    // The notice's two leading blanks come right after the clear: the engine times them.
    EXPECT_EQ(keyer.text, "C" + std::string(CwBuffers[9].View()));
}
