// The keyer with a real ticking thread: every foreground change of the state shared with the
// tick routines is made with the ticks held off, so this runs clean under ThreadSanitizer,
// and the key is never left down.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "console/platform/exit_path.h"
#include "console/platform/interrupts.h"
#include "console/platform/ports.h"
#include "console/platform/text_output.h"
#include "console/platform/timer.h"
#include "console/window_stack.h"
#include "core/program_reset.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "shared/key_code.h"
#include "support/platform_fixture.h"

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

} // namespace
