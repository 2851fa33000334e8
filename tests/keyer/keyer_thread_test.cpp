// The keyer with a real ticking thread: every foreground change of the state shared with the
// tick routines is made with the ticks held off, so this runs clean under ThreadSanitizer,
// and the key is never left down.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/process/exit_path.h"
#include "platform/time/interrupts.h"
#include "platform/time/live/live_timer.h"
#include "platform/ports/ports.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "console/window_stack.h"
#include "core/program_reset.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "shared/key_code.h"
#include "support/platform_fixture.h"
#include "commands/keyer_commands.h"
#include "keyer/cw_buffer_editor.h"
#include "keyer/keyboard_cw.h"
#include "keyer/speed_keys.h"

namespace {

constexpr std::uint16_t Com1Register = 0x3FC;
constexpr std::uint16_t Com2Register = 0x2FC;

// A stand-in for the live tick thread: it raises vector 08h holding the tick lock, as fast
// as it can, until told to stop.
class Ticker {
public:
    Ticker()
        : thread_([this] {
              while (!stop_.load()) {
                  {
                      platform::HoldTicks hold(platform::tickLock);
                      platform::RaiseInterrupt(0x08);
                  }
                  ticks_.fetch_add(1);
                  std::this_thread::yield();
              }
          }) {}
    ~Ticker() { Stop(); }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    void Stop() {
        stop_.store(true);
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::uint64_t Ticks() const { return ticks_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> ticks_{0};
    std::thread thread_;
};

class KeyerThreadTest : public PlatformTest {
protected:
    void SetUp() override {
        ResetProgram();
        ResetWindowStack();
        pc.MapPorts(2, 1);
        ReadPortTables();
        keyerSettings.keyingRegister = Com1Register;
        IdentifyPort();
        SetDefaultCwBuffers("SP9XYZ");
        platform::SetWindow(2, 9, 60, 19);
        InstallKeyer();
    }
};

// One foreground operation after another, of every kind that touches the shared state.
void ForegroundRound(platform::test::TestPlatform& pc, int round) {
    switch (round % 18) {
    case 0:
        AppendToSendQueue("EE");
        break;
    case 1:
        SendFunctionKey(scan::F3);
        break;
    case 2:
        SetSpeed(static_cast<std::uint8_t>(20 + round % 41));
        break;
    case 3:
        AdjustKeyer(round % 2 == 0 ? scan::CtrlRight : scan::CtrlLeft, true);
        break;
    case 4:
        ToggleRts();
        break;
    case 5:
        SelectComPort(round % 32 < 16 ? '2' : '1');
        break;
    case 6:
        SideToneCommand(round % 3 == 0 ? "700" : "");
        break;
    case 7:
        AutoCqCommand("01");
        break;
    case 8:
        AddTypeAhead('A');
        SendFunctionKey(scan::Insert);
        break;
    case 9:
        ReplaceSendQueue("+T-%3#");
        break;
    case 10:
        StopSending();
        break;
    case 11:
        SendFunctionKey(scan::F1);
        break;
    case 12:
        SendDupeNotice();
        QueueFinishText();
        break;
    case 13:
        QrqCommand("10");
        AdjustKeyer(0x60, false);
        break;
    case 14:
        SetWorkClock(round % 2 == 0);
        static_cast<void>(ReadWorkTicks());
        static_cast<void>(SendQueueEmpty());
        static_cast<void>(SendQueueLastChar());
        break;
    case 15:
        SelectLptPort('1');
        DropLastTypeAhead();
        break;
    case 16:
        // Keyboard sending, left with Alt-K after an Esc that stops what it sent.
        pc.keyboard.Press({'A', 'B', KeyF(2), KeyF(5), KeyInsert, KeyEsc, ExtendedKey(scan::AltK)});
        KeyboardCw();
        pc.keyboard.Clear(); // an Esc that found the queue already sent left the mode early
        break;
    default:
        // A new CQ text, which the clock routine reads when it starts an automatic CQ.
        pc.keyboard.Type(round % 4 == 0 ? "cq test %1\r" : "cq\r");
        EditCwBuffer(0x54);
        break;
    }
}

TEST_F(KeyerThreadTest, ForegroundChangesWhileTheTicksRun) {
    Ticker ticker;
    for (int round = 0; round < 4000; ++round) {
        ForegroundRound(pc, round);
        if (round % 64 == 0) {
            std::this_thread::yield();
        }
    }
    while (ticker.Ticks() < 2000) {
        std::this_thread::yield();
    }
    SelectComPort('1');
    StopSending();
    ticker.Stop();

    EXPECT_EQ(platform::EndOfInterruptCount(), ticker.Ticks()) << "one acknowledgement a tick";
    EXPECT_EQ(platform::PortIn(Com1Register) & 0x01, 0) << "key up on the keying port";
    EXPECT_EQ(platform::PortIn(Com2Register) & 0x01, 0) << "and on the port left";
    EXPECT_EQ(platform::PortIn(0x37A) & 0x08, 0x08) << "the parallel key up too";
    EXPECT_EQ(pc.com[0].Register() & 0x01, 0);
}

TEST_F(KeyerThreadTest, ExitWhileTheTicksRunLeavesTheKeyUp) {
    Ticker ticker;
    ReplaceSendQueue(std::string(200, 'T'));
    while (ticker.Ticks() < 200) {
        std::this_thread::yield();
    }
    try {
        platform::ExitProgram(0);
    } catch (const platform::test::ProgramExit&) {
    }
    // The ticks go on until the tick stage would stop them; nothing keys any more.
    const std::uint64_t after = ticker.Ticks();
    while (ticker.Ticks() < after + 200) {
        std::this_thread::yield();
    }
    ticker.Stop();
    EXPECT_EQ(pc.com[0].Register() & 0x01, 0);
    EXPECT_EQ(pc.com[0].CloseCount(), 1);
    EXPECT_NE(platform::GetVector(0x08).routine, &TickHandler);
}

// A tick that keeps the lock for 20 ms of real time while the exit begins: the exit waits
// for it (the test clock, which moves only when asked, does not count the wait) and then
// stops the sending and takes the keyer's routines away, instead of falling back to a bare
// key-up that a later tick could undo.
TEST_F(KeyerThreadTest, ExitWaitsForATickThatHoldsTheLock) {
    ReplaceSendQueue(std::string(50, 'T'));
    std::atomic<bool> held{false};
    std::thread slowTick([&held] {
        platform::HoldTicks hold(platform::tickLock);
        platform::RaiseInterrupt(0x08);
        held.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    while (!held.load()) {
        std::this_thread::yield();
    }
    try {
        platform::ExitProgram(0);
    } catch (const platform::test::ProgramExit&) {
    }
    slowTick.join();
    EXPECT_NE(platform::GetVector(0x08).routine, &TickHandler) << "the keyer was taken away";
    EXPECT_EQ(pc.com[0].Register() & 0x01, 0);
    EXPECT_EQ(pc.com[0].CloseCount(), 1);
}

// The live timer itself, sleeping through the quiet ticks: the same foreground changes
// while it sleeps and wakes, with the same rule of one acknowledgement a tick.
TEST_F(KeyerThreadTest, ForegroundChangesWhileTheLiveTimerSleepsAndWakes) {
    platform::live::LiveTimer timer;
    char reason[128] = "";
    ASSERT_TRUE(timer.Start(5957, reason, sizeof reason)) << reason;
    for (int round = 0; round < 600; ++round) {
        ForegroundRound(pc, round);
        if (round % 16 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    SelectComPort('1');
    StopSending();
    // Idle: the thread goes to sleep between the clock redraws.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    timer.Stop();
    EXPECT_EQ(platform::EndOfInterruptCount(), timer.TickCount()) << "one acknowledgement a tick";
    EXPECT_GT(timer.SleptTickCount(), 0U);
    EXPECT_EQ(platform::PortIn(Com1Register) & 0x01, 0) << "key up on the keying port";
    EXPECT_EQ(pc.com[0].Register() & 0x01, 0);
}

// What the ticks of the live timer saw: the first that found text queued, the first that put
// the key down, and when.
struct FirstKeyDown {
    std::atomic<std::uint64_t> ticks{0};
    std::atomic<std::uint64_t> firstWithText{0}; // 0: not yet
    std::atomic<bool> firstWithTextIsClockTick{false};
    std::atomic<std::uint64_t> keyDownTick{0};
    std::atomic<std::int64_t> keyDownNs{0};
};
FirstKeyDown firstKeyDown;

std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The live timer's tick (vector 08h), counted and watched; runs with the ticks held off.
void TickNotingKeyDown() {
    const std::uint64_t tick = firstKeyDown.ticks.load() + 1;
    if (firstKeyDown.firstWithText.load() == 0 && !sendQueue.Empty()) {
        firstKeyDown.firstWithText.store(tick);
        firstKeyDown.firstWithTextIsClockTick.store(morseEngine.tickDivider + 1 >= 11);
    }
    platform::RaiseInterrupt(0x08);
    firstKeyDown.ticks.store(tick);
    if (firstKeyDown.keyDownTick.load() == 0 && (platform::PortIn(Com1Register) & 0x01) != 0) {
        firstKeyDown.keyDownNs.store(MonotonicNs());
        firstKeyDown.keyDownTick.store(tick);
    }
}

// F1 after a long idle keys on the next tick of the same grid: the timer slept through the
// idle, the F1 woke it, the first tick after it is the next deadline after the key, and that
// tick keys (the one after it when it is the tick in eleven for the clock). The margin on
// the time is for a busy machine; without the wake-up the key would go down up to a third
// of a second late.
TEST_F(KeyerThreadTest, F1AfterALongIdleKeysOnTheNextTickOfTheGrid) {
    firstKeyDown.ticks.store(0);
    firstKeyDown.firstWithText.store(0);
    firstKeyDown.keyDownTick.store(0);
    platform::live::LiveTimer timer(TickNotingKeyDown, true, platform::QuietTicks);
    char reason[128] = "";
    ASSERT_TRUE(timer.Start(5957, reason, sizeof reason)) << reason;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::uint64_t wakesIdle = timer.WakeCount();

    const std::int64_t beforeNs = MonotonicNs();
    SendFunctionKey(scan::F1);
    const std::int64_t afterNs = MonotonicNs();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (firstKeyDown.keyDownTick.load() == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    timer.Stop();
    ASSERT_NE(firstKeyDown.keyDownTick.load(), 0U) << "F1 keyed nothing";
    EXPECT_LT(wakesIdle, 30U) << "about three wake-ups a second while idle, not 200";

    const auto deadlineOf = [&](std::uint64_t tick) {
        return timer.ScheduleStartNs() + platform::live::LiveTimer::TickOffsetNs(5957, tick);
    };
    const std::uint64_t first = firstKeyDown.firstWithText.load();
    const std::int64_t periodNs = platform::live::LiveTimer::TickOffsetNs(5957, 1);
    EXPECT_GT(deadlineOf(first), beforeNs) << "every tick due before the F1 ran before it";
    EXPECT_LE(deadlineOf(first), afterNs + periodNs) << "the next deadline after the F1";
    EXPECT_EQ(firstKeyDown.keyDownTick.load(),
              first + (firstKeyDown.firstWithTextIsClockTick.load() ? 1 : 0));
    const std::int64_t lateNs = firstKeyDown.keyDownNs.load() - deadlineOf(firstKeyDown.keyDownTick.load());
    EXPECT_GE(lateNs, 0) << "never before its deadline";
    EXPECT_LT(lateNs, 50'000'000);
}

} // namespace
