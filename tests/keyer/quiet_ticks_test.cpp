// The ticks a sleeping timer may pass over: QuietTimerTicks names exactly the ticks that key
// nothing, draw nothing and start nothing, so that a timer that sleeps through them and runs
// them at once when it wakes leaves every count, every key change and every screen clock as
// separate ticks would have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/time/interrupts.h"
#include "platform/ports/ports.h"
#include "platform/test/screen_reader.h"
#include "platform/time/timer.h"
#include "keyer_test_support.h"
#include "shared/key_code.h"
#include "commands/keyer_commands.h"

namespace {

using keyer_test::KeyerTest;
using platform::test::RowText;

// Engine ticks in a simulated hour: 3600 s at 1193182 / 5957 ticks a second.
constexpr std::uint64_t TicksPerHour = 3600ULL * platform::TimerInputHz / 5957;

// What the keyer leaves behind after a run, times counted from the run's start.
struct Outcome {
    std::int32_t tickDivider = 0;
    std::uint8_t clockDivider = 0;
    std::int32_t cqCounter = 0;
    std::int32_t workTicks = 0;
    std::uint64_t timerTicks = 0;
    std::uint32_t endOfInterrupts = 0;
    std::string screenClock;
    std::vector<platform::test::RecordingPort::LineEvent> keying;
    std::vector<std::int64_t> toneMicros; // each change of the tone
    std::vector<std::uint16_t> toneHz;
    std::uint64_t wakes = 0;
};

class QuietTicksTest : public KeyerTest {
protected:
    void SetUp() override {
        KeyerTest::SetUp();
        StartAfresh();
    }

    void StartAfresh(int serial = 2, int parallel = 1,
                     std::uint16_t keyingRegister = keyer_test::Com1Register) {
        Restart();
        UsePort(serial, parallel, keyingRegister);
        SetDefaultCwBuffers("SP9XYZ");
        pc.com[0].ClearEvents();
        pc.speaker.ClearEvents();
        pc.clock.SetUtc(2026, 12, 22, 6, 59, 58);
        platform::ResetInterruptVectors(); // the firmware's routines again under the keyer's
        Install();
    }

    // One step of a scripted hour: the foreground's change, then ticks until the next one.
    struct Step {
        std::function<void()> change;
        std::uint64_t ticksAfter;
    };

    Outcome Run(const std::vector<Step>& steps, bool asleep) {
        StartAfresh();
        const std::int64_t startMicros = pc.clock.MonotonicMicros();
        const std::uint64_t startTicks = pc.timer.Ticks();
        const std::uint32_t startEois = platform::EndOfInterruptCount();
        Outcome outcome;
        for (const Step& step : steps) {
            if (step.change) {
                step.change();
            }
            if (asleep) {
                outcome.wakes += pc.timer.TickAsleep(step.ticksAfter);
            } else {
                pc.timer.Tick(static_cast<int>(step.ticksAfter));
                outcome.wakes += step.ticksAfter;
            }
        }
        outcome.tickDivider = morseEngine.tickDivider;
        outcome.clockDivider = morseEngine.clockDivider;
        outcome.cqCounter = cqCounter;
        outcome.workTicks = workTicks;
        outcome.timerTicks = pc.timer.Ticks() - startTicks;
        outcome.endOfInterrupts = platform::EndOfInterruptCount() - startEois;
        outcome.screenClock = RowText(1, 71, 78);
        for (platform::test::RecordingPort::LineEvent event : pc.com[0].Events()) {
            event.atMicros -= startMicros;
            event.tick -= startTicks;
            outcome.keying.push_back(event);
        }
        // The changes of the tone: an element's ticks start it again at the same pitch, which
        // changes nothing, and those calls may come late when the ticks are slept through.
        std::uint16_t sounding = 0;
        for (const platform::test::TestSpeaker::Event& event : pc.speaker.Events()) {
            if (event.toneHz != sounding) {
                outcome.toneMicros.push_back(event.atMicros - startMicros);
                outcome.toneHz.push_back(event.toneHz);
                sounding = event.toneHz;
            }
        }
        return outcome;
    }
};

// The clock of the test timer carries the fractions of a period; two runs may start at
// different fractions, so times may differ by a microsecond, never by a tick.
void ExpectSameTimes(const std::vector<std::int64_t>& asleep,
                     const std::vector<std::int64_t>& ticked, const char* what) {
    ASSERT_EQ(asleep.size(), ticked.size()) << what;
    for (std::size_t i = 0; i < asleep.size(); ++i) {
        ASSERT_LE(std::abs(asleep[i] - ticked[i]), 2) << what << " " << i;
    }
}

TEST_F(QuietTicksTest, AnHourAsleepLeavesWhatAnHourTickedOneByOneLeaves) {
    const std::uint64_t minute = TicksPerHour / 60;
    std::vector<Step> steps = {
        {[] { AutoCqCommand("03"); }, 10 * minute},                     // CQ every 3 s
        {[] { AppendToSendQueue("TEST 599"); }, 2 * minute + 17},       // during a CQ, or after
        {[] { SendFunctionKey(scan::F2); }, 5 * minute + 3},            // CQ held by a key
        {[] { SendFunctionKey(scan::F1); }, 3 * minute + 101},          // F1 starts it again
        {[] { StopSending(); }, 4 * minute + 7},                        // held again
        {[] { AutoCqCommand(""); }, 10 * minute + 5},                   // CQ off: idle
        {[] { SetWorkClock(false); }, 5 * minute},                      // the screen saver
        {[] { SetWorkClock(true); }, 1},
        {[] { SetSpeed(20); AppendToSendQueue("SP9ABC 5NN"); }, 7 * minute + 11},
        {[] { AutoCqCommand("10"); }, 0},
        {[] { SetSpeed(60); }, 0},
    };
    std::uint64_t scripted = 0;
    for (const Step& step : steps) {
        scripted += step.ticksAfter;
    }
    steps.back().ticksAfter = TicksPerHour - scripted; // the rest of the hour
    const Outcome ticked = Run(steps, false);
    const Outcome asleep = Run(steps, true);

    EXPECT_EQ(ticked.timerTicks, TicksPerHour);
    EXPECT_EQ(asleep.timerTicks, ticked.timerTicks);
    EXPECT_EQ(asleep.tickDivider, ticked.tickDivider);
    EXPECT_EQ(asleep.clockDivider, ticked.clockDivider);
    EXPECT_EQ(asleep.cqCounter, ticked.cqCounter);
    EXPECT_EQ(asleep.workTicks, ticked.workTicks);
    EXPECT_EQ(asleep.endOfInterrupts, ticked.endOfInterrupts);
    EXPECT_EQ(asleep.screenClock, ticked.screenClock);
    EXPECT_EQ(ticked.screenClock, "07:59:57") << "redrawn last a moment before the hour ends";

    // Every key change on the same tick and at the same time: nothing that keys was slept
    // through and run late.
    ASSERT_EQ(asleep.keying.size(), ticked.keying.size());
    EXPECT_GT(ticked.keying.size(), 1000U) << "the hour sends CQs and texts";
    std::vector<std::int64_t> asleepTimes;
    std::vector<std::int64_t> tickedTimes;
    for (std::size_t i = 0; i < ticked.keying.size(); ++i) {
        EXPECT_EQ(asleep.keying[i].tick, ticked.keying[i].tick) << i;
        EXPECT_EQ(asleep.keying[i].level, ticked.keying[i].level) << i;
        asleepTimes.push_back(asleep.keying[i].atMicros);
        tickedTimes.push_back(ticked.keying[i].atMicros);
    }
    ExpectSameTimes(asleepTimes, tickedTimes, "key change");
    ExpectSameTimes(asleep.toneMicros, ticked.toneMicros, "tone change");

    // And it did sleep through the quiet stretches between the transmissions, and between
    // the key changes while sending: besides the clock's redraws (every 66th tick), at most
    // about two wake-ups per key change (the change, and the end of a letter).
    EXPECT_LT(asleep.wakes, ticked.wakes * 2 / 3);
    EXPECT_LE(asleep.wakes, 2 * ticked.keying.size() + TicksPerHour / 66)
        << ticked.keying.size() << " key changes";
}

TEST_F(QuietTicksTest, AnIdleHourWakesOnlyForTheClockRedraws) {
    const Outcome ticked = Run({{nullptr, TicksPerHour}}, false);
    const Outcome asleep = Run({{nullptr, TicksPerHour}}, true);
    EXPECT_EQ(asleep.workTicks, ticked.workTicks);
    EXPECT_EQ(asleep.clockDivider, ticked.clockDivider);
    EXPECT_EQ(asleep.tickDivider, ticked.tickDivider);
    EXPECT_EQ(asleep.endOfInterrupts, ticked.endOfInterrupts);
    EXPECT_EQ(asleep.screenClock, ticked.screenClock);
    // One wake-up per redraw: every 66th tick.
    EXPECT_NEAR(static_cast<double>(asleep.wakes), TicksPerHour / 66.0, 2.0);
}

TEST_F(QuietTicksTest, TheQuietTicksEndAtTheFirstTickThatDoesSomething) {
    struct Row {
        const char* name;
        std::function<void()> state;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {"text queued: no tick is quiet", [] { sendQueue = "E"; }, 0},
        {"idle right after a redraw: up to the sixth clock tick",
         [] {
             morseEngine.tickDivider = 0;
             morseEngine.clockDivider = 0;
         },
         10 + 5 * 11},
        {"the redraw on the next clock tick",
         [] {
             morseEngine.tickDivider = 4;
             morseEngine.clockDivider = 5;
         },
         6},
        {"the next tick is a clock tick that redraws",
         [] {
             morseEngine.tickDivider = 10;
             morseEngine.clockDivider = 5;
         },
         0},
        {"automatic CQ due at the second clock tick",
         [] {
             morseEngine.tickDivider = 0;
             morseEngine.clockDivider = 0;
             keyerSettings.cqAuto = true;
             keyerSettings.cqIntervalTicks = 100;
             cqCounter = 99;
         },
         10 + 11},
        {"a held CQ starts nothing",
         [] {
             morseEngine.tickDivider = 0;
             morseEngine.clockDivider = 0;
             keyerSettings.cqAuto = true;
             keyerSettings.cqIntervalTicks = 100;
             cqCounter = 200;
             cqSuspended = true;
         },
         10 + 5 * 11},
        {"a counter far past the interval: the next clock tick",
         [] {
             morseEngine.tickDivider = 3;
             morseEngine.clockDivider = 0;
             keyerSettings.cqAuto = true;
             keyerSettings.cqIntervalTicks = 10;
             cqCounter = 0x7FFFFFFF;
         },
         7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartAfresh();
        row.state();
        platform::HoldTicks hold(platform::tickLock);
        EXPECT_EQ(QuietTimerTicks(), row.expected);
        EXPECT_EQ(platform::QuietTicks(), row.expected) << "the routine the timer asks";
    }
}

// Everything a tick can change that anyone outside the keyer sees: the key lines, the tone,
// the send queue and the screen clock. A redraw of the clock counts even when it writes the
// time that stands there: only the tick itself can tell.
struct Visible {
    std::size_t lineChanges = 0;
    std::uint16_t toneHz = 0;
    std::string queue;
    std::string screenClock;
    friend bool operator==(const Visible&, const Visible&) = default;
};

// Through whole messages tick by tick: at every tick the quiet ticks claimed are exactly the
// ticks before the next one that changes something visible. Fewer would wake the timer for
// nothing; more would key, sound or queue late.
TEST_F(QuietTicksTest, WhileSendingTheQuietTicksEndExactlyAtTheNextVisibleTick) {
    struct Row {
        const char* name;
        int serial;
        int parallel;
        std::uint16_t keyingRegister;
        bool toneOn;
        const char* text;
    };
    const Row rows[] = {
        {"serial port, tone on", 1, 0, keyer_test::Com1Register, true, "PARIS 5NN? =/"},
        {"parallel port, tone off", 0, 1, keyer_test::Lpt1Register, false, "CQ TEST  SP9XYZ"},
        {"no port: the tone alone", 0, 0, keyer_test::Com1Register, true, "TEST 599"},
        {"speed marks, macros and the type-ahead", 1, 0, keyer_test::Com1Register, true,
         "+%1 5NN -%3 #,E"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartAfresh(row.serial, row.parallel, row.keyingRegister);
        Line(1).call = "SP9ABC";
        serialText = "007";
        typeAhead = "TU";
        keyerSettings.toneOn = row.toneOn;
        keyerSettings.qrqStep = 10;
        const auto visible = [this] {
            return Visible{pc.com[0].Events().size() + pc.lpt[0].Events().size(),
                           pc.speaker.CurrentToneHz(), std::string(sendQueue.View()),
                           RowText(1, 71, 78)};
        };
        AppendToSendQueue(row.text);
        std::vector<std::uint32_t> claimed; // the quiet ticks claimed before each tick
        std::vector<bool> changed;          // whether each tick changed something visible
        for (int tick = 0; tick < 20000 && !sendQueue.Empty(); ++tick) {
            {
                platform::HoldTicks hold(platform::tickLock);
                claimed.push_back(QuietTimerTicks());
            }

            const Visible before = visible();
            const std::uint8_t clockTicks = morseEngine.clockDivider;
            pc.timer.Tick();
            const bool redrawn = clockTicks != 0 && morseEngine.clockDivider == 0;
            changed.push_back(redrawn || !(visible() == before));

        }
        ASSERT_TRUE(sendQueue.Empty()) << "the text was sent";
        std::size_t checked = 0;
        for (std::size_t t = 0; t < claimed.size(); ++t) {
            std::size_t next = t;
            while (next < changed.size() && !changed[next]) {
                ++next;
            }
            if (next == changed.size()) {
                break; // the message ended: what follows is the idle sleep's
            }
            ASSERT_EQ(claimed[t], next - t) << "before tick " << t;
            ++checked;
        }
        EXPECT_GT(checked, 500U);
    }
}

// The foreground's changes in the middle of a dash that the dash's next tick makes visible:
// the new port keyed, the tone switched on. The dash's ticks are then no longer quiet.
TEST_F(QuietTicksTest, AChangeThatTheNextTickMakesVisibleEndsTheQuietTicks) {
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    const Row rows[] = {
        {"the keying port switched", [] { SelectComPort('2'); }},
        {"the side-tone switched on", [] { SideToneCommand(""); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartAfresh();
        keyerSettings.toneOn = false;
        AppendToSendQueue("T");
        EngineTicks(5);
        {
            platform::HoldTicks hold(platform::tickLock);
            ASSERT_GT(QuietTimerTicks(), 10U) << "the dash's ticks count only";
        }
        row.change();
        platform::HoldTicks hold(platform::tickLock);
        EXPECT_EQ(QuietTimerTicks(), 0U);
    }
}

TEST_F(QuietTicksTest, NoTickIsQuietWhenTheChainIsNotTheKeyers) {
    RemoveKeyer();
    platform::HoldTicks hold(platform::tickLock);
    EXPECT_EQ(QuietTimerTicks(), 0U);
}

} // namespace
