// The live timer's thread: its rate, a change of divisor, late ticks, the tick lock and
// stopping. The ticks run a routine of the test that records them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <thread>
#include <vector>

#include "platform/process/exit_path.h"
#include "platform/time/live/live_timer.h"

namespace {

using platform::live::LiveTimer;
using namespace std::chrono_literals;

constexpr std::uint32_t EngineDivisor = 5957; // about 200.3 ticks a second

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The slice of the calling thread (sched_getattr's runtime of a normal thread), 0 when the
// kernel does not say.
std::uint64_t ThreadSliceNs() {
    platform::live::SchedAttributes attributes;
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0U) != 0) {
        return 0;
    }
    return attributes.runtime;
}

// What the ticks of the test routine leave. Written by the tick thread under the tick lock,
// read by the test under it.
struct TickRecord {
    std::vector<std::int64_t> timesNs;
    int sleepAtTick = -1; // this tick sleeps sleepMs, once
    int sleepMs = 0;
    int policy = -1;      // the scheduling policy the ticks ran with
    std::uint64_t sliceNs = 0; // the slice asked for the thread, as the kernel reports it
    std::atomic<int> count{0};
};
TickRecord record;

void RecordTick() {
    const int index = record.count.load();
    record.timesNs.push_back(NowNs());
    if (index == 0) {
        sched_param param{};
        pthread_getschedparam(pthread_self(), &record.policy, &param);
        record.sliceNs = ThreadSliceNs();
    }
    if (index == record.sleepAtTick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(record.sleepMs));
    }
    record.count.fetch_add(1);
}

class LiveTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::HoldTicks hold(platform::tickLock);
        record.timesNs.clear();
        record.timesNs.reserve(10'000);
        record.sleepAtTick = -1;
        record.sleepMs = 0;
        record.policy = -1;
        record.count.store(0);
    }
    void TearDown() override { platform::ResetExitPath(); }

    static std::vector<std::int64_t> Times() {
        platform::HoldTicks hold(platform::tickLock);
        return record.timesNs;
    }
    // The median of the intervals between the ticks from index first on.
    static double MedianIntervalMs(const std::vector<std::int64_t>& times, std::size_t first) {
        std::vector<std::int64_t> intervals;
        for (std::size_t i = first + 1; i < times.size(); ++i) {
            intervals.push_back(times[i] - times[i - 1]);
        }
        if (intervals.empty()) {
            return 0;
        }
        const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
        std::nth_element(intervals.begin(), middle, intervals.end());
        return static_cast<double>(intervals[intervals.size() / 2]) / 1e6;
    }
    static void Start(LiveTimer& timer, std::uint32_t divisor) {
        char reason[128] = "";
        ASSERT_TRUE(timer.Start(divisor, reason, sizeof reason)) << reason;
        ASSERT_TRUE(timer.Running());
    }
};

TEST_F(LiveTimerTest, TicksComeAtTheDivisorsRate) {
    struct Row {
        const char* name;
        std::uint32_t divisor;
        std::chrono::milliseconds run;
        double periodMs;
    };
    const Row rows[] = {
        {"5957: the engine's rate", EngineDivisor, 300ms, 4.9925},
        {"11914: half of it", 2 * EngineDivisor, 300ms, 9.9851},
        {"0 stands for 65536: the firmware's 18.2 a second", 0, 600ms, 54.9254},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        LiveTimer timer(RecordTick);
        const std::int64_t startNs = NowNs();
        Start(timer, row.divisor);
        std::this_thread::sleep_for(row.run);
        timer.Stop();
        const double elapsedMs = static_cast<double>(NowNs() - startNs) / 1e6;
        const auto expected = static_cast<int>(elapsedMs / row.periodMs);
        const int ticks = record.count.load();
        // Never more than the schedule holds; at most a few fewer when the machine is busy
        // and the thread is catching up at the moment it stops.
        EXPECT_LE(ticks, expected + 1);
        EXPECT_GE(ticks, expected * 8 / 10);
        EXPECT_EQ(timer.TickCount(), static_cast<std::uint64_t>(ticks));
        EXPECT_NEAR(MedianIntervalMs(Times(), 0), row.periodMs, row.periodMs * 0.2);
    }
}

TEST_F(LiveTimerTest, NewDivisorTakesOverFromTheNextDeadline) {
    LiveTimer timer(RecordTick);
    Start(timer, EngineDivisor);
    std::this_thread::sleep_for(150ms);
    const std::int64_t changeNs = NowNs();
    timer.SetDivisor(4 * EngineDivisor);
    EXPECT_EQ(timer.Divisor(), 4 * EngineDivisor);
    std::this_thread::sleep_for(300ms);
    timer.Stop();
    const std::vector<std::int64_t> times = Times();
    const auto firstAfter = static_cast<std::size_t>(
        std::lower_bound(times.begin(), times.end(), changeNs) - times.begin());
    ASSERT_GT(firstAfter, 20U);
    ASSERT_LT(firstAfter + 10, times.size());
    std::vector<std::int64_t> before(times.begin(),
                                     times.begin() + static_cast<std::ptrdiff_t>(firstAfter));
    EXPECT_NEAR(MedianIntervalMs(before, 0), 4.9925, 1.0);
    // The tick after the change still had the old deadline; the new period counts from it.
    EXPECT_NEAR(MedianIntervalMs(times, firstAfter), 19.97, 2.0);
    EXPECT_GE(timer.ScheduleStartNs(), changeNs - 6'000'000);
}

TEST_F(LiveTimerTest, LateTicksAreRunInOrderAndNoneIsLost) {
    {
        platform::HoldTicks hold(platform::tickLock);
        record.sleepAtTick = 10;
        record.sleepMs = 50; // ten periods
    }
    LiveTimer timer(RecordTick);
    const std::int64_t startNs = NowNs();
    Start(timer, EngineDivisor);
    std::this_thread::sleep_for(300ms);
    timer.Stop();
    const double elapsedMs = static_cast<double>(NowNs() - startNs) / 1e6;
    const int ticks = record.count.load();
    EXPECT_LE(ticks, static_cast<int>(elapsedMs / 4.9925) + 1);
    EXPECT_GE(ticks, static_cast<int>(elapsedMs / 4.9925) * 8 / 10);
    // The deadlines passed during the sleep were found passed.
    EXPECT_GE(timer.LateTickCount(), 8U);
    EXPECT_EQ(timer.DroppedTickCount(), 0U);
    // They ran back to back right after it, and the schedule went on as before.
    const std::vector<std::int64_t> times = Times();
    ASSERT_GT(times.size(), 30U);
    for (std::size_t i = 12; i < 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(times[i] - times[i - 1], 2'000'000);
    }
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    const std::int64_t ideal = LiveTimer::TickOffsetNs(EngineDivisor, 30);
    EXPECT_NEAR(static_cast<double>(times[29] - times[0]), static_cast<double>(ideal) -
                    static_cast<double>(LiveTimer::TickOffsetNs(EngineDivisor, 1)), 5e6);
}

TEST_F(LiveTimerTest, HeldTicksWaitForTheLockAndThenCatchUp) {
    LiveTimer timer(RecordTick);
    Start(timer, EngineDivisor);
    std::this_thread::sleep_for(50ms);
    int during = 0;
    int atStart = 0;
    {
        platform::HoldTicks hold(platform::tickLock);
        atStart = record.count.load();
        std::this_thread::sleep_for(60ms);
        during = record.count.load() - atStart;
    }
    std::this_thread::sleep_for(50ms);
    timer.Stop();
    EXPECT_EQ(during, 0);
    // The ticks of the held 60 ms ran after it: about 32 ticks in 160 ms.
    EXPECT_GE(record.count.load(), 25);
    EXPECT_GE(timer.LateTickCount(), 8U);
}

TEST_F(LiveTimerTest, StopEndsTheTicksAndCanBeRepeated) {
    LiveTimer timer(RecordTick);
    timer.Stop(); // never started
    EXPECT_FALSE(timer.Running());
    Start(timer, EngineDivisor);
    Start(timer, EngineDivisor); // running already
    std::this_thread::sleep_for(50ms);
    timer.Stop();
    EXPECT_FALSE(timer.Running());
    const int stopped = record.count.load();
    EXPECT_GT(stopped, 0);
    timer.SetDivisor(EngineDivisor / 2); // no thread to take it
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(record.count.load(), stopped);
    timer.Stop();
    // Started again, it ticks again.
    Start(timer, EngineDivisor);
    std::this_thread::sleep_for(50ms);
    timer.Stop();
    EXPECT_GT(record.count.load(), stopped);
}

// The kilobytes of memory the process holds locked in RAM (VmLck), -1 when unknown.
long LockedKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmLck: %ld kB", &kb) == 1) {
            break;
        }
    }
    std::fclose(status);
    return kb;
}

// A tick must not wait for a page of its stack: the tick thread locks it before the first
// tick.
TEST_F(LiveTimerTest, TheTickThreadsStackIsLockedBeforeTheFirstTick) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' run-times make mlock do nothing";
#endif
    const long before = LockedKb();
    ASSERT_GE(before, 0) << "no VmLck in /proc/self/status";
    LiveTimer timer(RecordTick);
    Start(timer, EngineDivisor);
    const auto waitUntil = std::chrono::steady_clock::now() + 2s;
    while (record.count.load() == 0 && std::chrono::steady_clock::now() < waitUntil) {
        std::this_thread::sleep_for(1ms);
    }
    const long locked = LockedKb();
    timer.Stop();
    EXPECT_GE(locked - before, 64) << "the stack a tick uses";
}

LiveTimer* stoppedFromTick = nullptr;

// The fifth tick stops its own timer, as an exit taken at tick level would.
void StopAtFifthTick() {
    RecordTick();
    if (record.count.load() == 5) {
        stoppedFromTick->Stop();
    }
}

TEST_F(LiveTimerTest, ATickThatStopsItsTimerEndsTheThreadAfterIt) {
    LiveTimer timer(StopAtFifthTick);
    stoppedFromTick = &timer;
    Start(timer, EngineDivisor);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(record.count.load(), 5);
    timer.Stop(); // joins the ended thread
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(record.count.load(), 5);
}

TEST_F(LiveTimerTest, TheTicksStageOfTheExitPathStopsTheTimer) {
    LiveTimer timer(RecordTick);
    Start(timer, EngineDivisor);
    platform::live::SetExitTimer(&timer);
    std::this_thread::sleep_for(30ms);
    platform::RunExitStage(platform::ExitStage::Ticks, platform::ExitReason::Signal);
    EXPECT_FALSE(timer.Running());
    const int stopped = record.count.load();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(record.count.load(), stopped);
    // A crash does not stop the thread (joining is not allowed in a signal handler).
    Start(timer, EngineDivisor);
    platform::RunExitStage(platform::ExitStage::Ticks, platform::ExitReason::Crash);
    EXPECT_TRUE(timer.Running());
    platform::live::SetExitTimer(nullptr);
    platform::RunExitStage(platform::ExitStage::Ticks, platform::ExitReason::Regular);
    EXPECT_TRUE(timer.Running());
    timer.Stop();
}

TEST_F(LiveTimerTest, RealTimePriorityIsWhatTheTicksRunWith) {
    LiveTimer timer(RecordTick);
    Start(timer, EngineDivisor);
    std::this_thread::sleep_for(30ms);
    timer.Stop();
    ASSERT_GT(record.count.load(), 0);
    EXPECT_EQ(record.policy, timer.HasRealTimePriority() ? SCHED_FIFO : SCHED_OTHER);
}

// The quiet ticks the test's routine reports: quietTicks while idle, none once busy. Read
// by the timer with the tick lock held; written by the test under it.
struct QuietState {
    bool idle = true;
    std::uint32_t quietTicks = 40;
};
QuietState quietState;

std::uint32_t TestQuietTicks() { return quietState.idle ? quietState.quietTicks : 0; }

// The deadlines whose time has come: ticks 1..n of the schedule lie at or before nowNs.
std::uint64_t DeadlinesPassed(const LiveTimer& timer, std::int64_t nowNs) {
    std::uint64_t n = 0;
    while (timer.ScheduleStartNs() + LiveTimer::TickOffsetNs(EngineDivisor, n + 1) <= nowNs) {
        ++n;
    }
    return n;
}

// At normal priority the thread runs with a short slice, so that it preempts a busy core on
// waking; kernels before 6.12 have no slices for normal threads.
TEST_F(LiveTimerTest, AtNormalPriorityTheTicksRunWithAShortSlice) {
    LiveTimer timer(RecordTick, false);
    Start(timer, EngineDivisor);
    std::this_thread::sleep_for(30ms);
    timer.Stop();
    ASSERT_GT(record.count.load(), 0);
    EXPECT_FALSE(timer.HasRealTimePriority());
    if (!timer.HasShortSlice()) {
        GTEST_SKIP() << "this kernel gives normal threads no slice of their own";
    }
    EXPECT_EQ(record.sliceNs, LiveTimer::ShortSliceNs);
}

TEST_F(LiveTimerTest, QuietTicksAreSleptThroughAndRunBeforeTheForegroundLooks) {
    {
        platform::HoldTicks hold(platform::tickLock);
        quietState = QuietState{};
    }
    LiveTimer timer(RecordTick, true, TestQuietTicks);
    Start(timer, EngineDivisor);
    std::this_thread::sleep_for(600ms);
    std::uint64_t seen = 0;
    std::uint64_t due = 0;
    {
        platform::HoldTicks hold(platform::tickLock);
        seen = static_cast<std::uint64_t>(record.count.load());
        due = DeadlinesPassed(timer, NowNs());
    }
    timer.Stop();
    // Every tick whose deadline had passed when the hold began has run (one more deadline
    // may pass between the hold's start and the look at the clock).
    EXPECT_LE(seen, due);
    EXPECT_GE(seen + 1, due);
    EXPECT_GE(seen, 100U) << "about 120 ticks in 600 ms";
    // Woken for every 41st tick, not for each.
    EXPECT_LE(timer.WakeCount(), seen / 10);
    EXPECT_GE(timer.SleptTickCount(), seen / 2);
}

// Makes a change of the foreground in a hold of the tick lock taken while the thread sleeps
// through quiet ticks (a hold that finds it between ticks is given back and taken again), as
// the foreground's changes come. Returns the timer's woken sleeps as the hold saw them, false
// when the thread never slept within two seconds.
template <typename Change>
bool ChangeWhileAsleep(const LiveTimer& timer, Change change, std::uint64_t& wokenBefore) {
    const auto waitUntil = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < waitUntil) {
        {
            platform::HoldTicks hold(platform::tickLock);
            if (timer.SleepingHeld()) {
                wokenBefore = timer.WokenSleepCount();
                change();
                return true;
            }
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// Whether the first tick after a change was woken for, and not run at the planned end of the
// sleep, is told by the timer's count of woken sleeps rather than by the clock: on a busy
// machine without real-time priority a thread at low priority can wait as long for a core
// after its wake-up as the sleep would have lasted.
TEST_F(LiveTimerTest, AForegroundChangeWakesTheSleeperForTheNextTickOfTheGrid) {
    {
        platform::HoldTicks hold(platform::tickLock);
        quietState = QuietState{};
        quietState.quietTicks = 1000; // as long as a sleep may last: half a second
    }
    LiveTimer timer(RecordTick, true, TestQuietTicks);
    Start(timer, EngineDivisor);
    std::int64_t heldNs = 0;
    int before = 0;
    std::uint64_t wokenBefore = 0;
    ASSERT_TRUE(ChangeWhileAsleep(
        timer,
        [&] {
            quietState.idle = false; // as text queued for sending
            heldNs = NowNs();
            before = record.count.load();
        },
        wokenBefore))
        << "the thread never slept through quiet ticks";
    const auto waitUntil = std::chrono::steady_clock::now() + 2s;
    while (record.count.load() <= before && std::chrono::steady_clock::now() < waitUntil) {
        std::this_thread::sleep_for(1ms);
    }
    const std::uint64_t wokenAfter = timer.WokenSleepCount();
    timer.Stop();
    const std::vector<std::int64_t> times = Times();
    ASSERT_GT(times.size(), static_cast<std::size_t>(before));
    // The hold's end woke the sleeper: without that wake the tick would run at the end of the
    // sleep, up to half a second later.
    EXPECT_EQ(wokenAfter, wokenBefore + 1) << "the sleeper was not woken";
    // The first tick after the change is the next one of the same grid, not before its
    // deadline.
    const auto tick = static_cast<std::uint64_t>(before) + 1;
    const std::int64_t deadlineNs =
        timer.ScheduleStartNs() + LiveTimer::TickOffsetNs(EngineDivisor, tick);
    const std::int64_t periodNs = LiveTimer::TickOffsetNs(EngineDivisor, 1);
    EXPECT_LE(deadlineNs, heldNs + periodNs) << "the next deadline after the change";
    EXPECT_GE(times[static_cast<std::size_t>(before)], deadlineNs) << "a tick before its deadline";
}

// The quiet ticks up to an event at a tick of the grid (1-based), as the keyer counts them up
// to its next clock redraw or CQ start: the ticks not yet run before it. Written by the test
// under the tick lock.
std::uint64_t eventTick = 0;

std::uint32_t QuietUntilEvent() {
    const auto next = static_cast<std::uint64_t>(record.count.load()) + 1;
    return eventTick > next ? static_cast<std::uint32_t>(eventTick - next) : 0;
}

TEST_F(LiveTimerTest, AnEventMovedEarlierWakesTheSleeperForItsTick) {
    {
        platform::HoldTicks hold(platform::tickLock);
        eventTick = 1'000'000; // far beyond the longest sleep
    }
    LiveTimer timer(RecordTick, true, QuietUntilEvent);
    Start(timer, EngineDivisor);
    // The event comes much closer, but not to the next tick (an interval shortened): the
    // sleeper is woken to plan anew, not only when the next tick itself is wanted.
    std::uint64_t moved = 0;
    std::uint64_t wokenBefore = 0;
    ASSERT_TRUE(ChangeWhileAsleep(
        timer,
        [&] {
            moved = DeadlinesPassed(timer, NowNs()) + 10;
            eventTick = moved;
        },
        wokenBefore))
        << "the thread never slept through quiet ticks";
    const auto waitUntil = std::chrono::steady_clock::now() + 2s;
    while (static_cast<std::uint64_t>(record.count.load()) < moved &&
           std::chrono::steady_clock::now() < waitUntil) {
        std::this_thread::sleep_for(1ms);
    }
    const std::uint64_t wokenAfter = timer.WokenSleepCount();
    timer.Stop();
    const std::vector<std::int64_t> times = Times();
    ASSERT_GE(times.size(), moved) << "the event's tick never ran";
    // Without the new plan the sleep would end as first planned, up to half a second late.
    EXPECT_EQ(wokenAfter, wokenBefore + 1) << "the sleeper was not woken to plan anew";
    const std::int64_t deadlineNs =
        timer.ScheduleStartNs() + LiveTimer::TickOffsetNs(EngineDivisor, moved);
    EXPECT_GE(times[moved - 1], deadlineNs) << "the event's tick before its deadline";
}

TEST_F(LiveTimerTest, StoppingRunsTheTicksSleptThrough) {
    {
        platform::HoldTicks hold(platform::tickLock);
        quietState = QuietState{};
        quietState.quietTicks = 1000;
    }
    LiveTimer timer(RecordTick, true, TestQuietTicks);
    Start(timer, EngineDivisor);
    std::this_thread::sleep_for(200ms);
    const std::int64_t stopNs = NowNs();
    timer.Stop();
    const auto ran = static_cast<std::uint64_t>(record.count.load());
    // At most one deadline between the look at the clock here and the thread's.
    EXPECT_GE(ran + 1, DeadlinesPassed(timer, stopNs));
    EXPECT_GE(ran, 30U);
}

TEST(LiveTimerSchedule, TickOffsetsAreExactWithoutDrift) {
    struct Row {
        const char* name;
        std::uint32_t divisor;
        std::uint64_t k;
        std::int64_t ns;
    };
    const Row rows[] = {
        {"one engine tick", 5957, 1, 4'992'532},
        {"a second of counts", 1, 1'193'182, 1'000'000'000},
        {"1193182 engine ticks are 5957 s", 5957, 1'193'182, 5'957'000'000'000},
        {"a day of engine ticks stays exact", 5957, 17'305'920, 86'400'369'298'229},
        {"divisor 0 is 65536", 0, 1, 54'925'401},
        {"divisor 65536 written out", 65536, 1, 54'925'401},
        {"no ticks", 5957, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LiveTimer::TickOffsetNs(row.divisor, row.k), row.ns);
    }
}

} // namespace
