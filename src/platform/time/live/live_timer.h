#pragma once
// The live system timer: a thread that wakes at absolute deadlines on the monotonic clock,
// divisor / 1193182 s apart, and runs one tick at each, holding the tick lock for the whole
// tick. A tick raises vector 08h unless the timer was made with another tick routine (tests
// and the benchmark count ticks that way).
//
// The schedule is exact: deadline k lies k periods after the start (or after the last
// change of divisor), computed without rounding drift. A tick whose deadline has already
// passed when the thread gets to it is late; it runs at once, in order, so a stalled thread
// catches up and no tick is lost. Only a stall of more than MaxCatchUpNs (the process was
// stopped, say) gives up the missed ticks and starts the schedule afresh, since hundreds of
// ticks run back to back would key a burst of garbled Morse.
//
// The thread asks for real-time scheduling (SCHED_FIFO) and runs at normal priority when
// the system refuses it. At normal priority it asks the scheduler for a short slice
// (ShortSliceNs; Linux 6.12 and later grant it without privileges): a thread with a short
// slice that wakes preempts a busy one at once instead of waiting for its slice to end, so
// the ticks stay near their deadlines with every core busy.
//
// While the quiet routine says the coming ticks are quiet (nothing is sent, no clock redraw
// or CQ start is due), the thread does not wake for each: it sleeps until the deadline of
// the first tick that is not quiet, or until the foreground wakes it, and then runs the
// ticks slept through at once, in order, holding the tick lock. Every count the ticks keep
// is thus what separate ticks would have made it, and the grid of deadlines stays the same.
// The foreground is served through the tick lock's observer: taking the lock first lets the
// thread run the ticks whose deadline has passed (the foreground never sees or changes the
// state behind them), and giving it back wakes the thread to plan again when the change
// brought the next visible tick nearer or farther (text queued, a setting changed).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>

#include "platform/time/timer.h"

namespace platform::live {

// A thread's scheduling attributes as sched_setattr(2) and sched_getattr(2) take them; for a
// normal thread, runtime is the slice it asked for.
struct SchedAttributes {
    std::uint32_t size = sizeof(SchedAttributes);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0;
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};

class LiveTimer final : public Timer, private TickLockObserver {
public:
    using TickRoutine = void (*)();
    using QuietRoutine = std::uint32_t (*)();

    // The priority asked for; RLIMIT_RTPRIO caps it where the user has a limit instead of
    // CAP_SYS_NICE.
    static constexpr int RealTimePriority = 50;
    static constexpr std::int64_t MaxCatchUpNs = 1'000'000'000;
    static constexpr std::uint64_t ShortSliceNs = 100'000;

    // Without a routine each tick raises vector 08h and the tick routines' QuietTicks say
    // which ticks may be slept through; a timer with a routine of its own sleeps only when
    // given a quiet routine as well. Without askRealTime the thread keeps normal priority
    // (for measurements).
    explicit LiveTimer(TickRoutine routine = nullptr, bool askRealTime = true,
                       QuietRoutine quiet = nullptr);
    ~LiveTimer() override;
    LiveTimer(const LiveTimer&) = delete;
    LiveTimer& operator=(const LiveTimer&) = delete;

    // Starts the thread with the divisor; the first tick comes one period later. False with
    // the reason when the thread cannot be made; true at once when it runs already.
    bool Start(std::uint32_t divisor, char* reason, std::size_t reasonSize);

    // From the next deadline on the period is divisor / 1193182 s (0 stands for 65536).
    void SetDivisor(std::uint32_t divisor) override;
    // Ends the thread and waits for it; no tick runs when it returns. Must not be called
    // while the tick lock is held (the thread may be waiting for it). Safe more than once.
    void Stop() override;

    bool Running() const { return running_.load(); }
    std::uint32_t Divisor() const { return divisor_.load(); }
    // Monotonic time (CLOCK_MONOTONIC, ns) the current schedule counts from: deadline k of
    // the divisor in force lies k periods after it. Changes with each change of divisor.
    std::int64_t ScheduleStartNs() const { return scheduleStartNs_.load(); }
    std::uint64_t TickCount() const { return ticks_.load(); }
    // Ticks whose deadline had passed before the thread could wait for them.
    std::uint64_t LateTickCount() const { return lateTicks_.load(); }
    // Ticks given up after a stall longer than MaxCatchUpNs.
    std::uint64_t DroppedTickCount() const { return droppedTicks_.load(); }
    // Whether the thread got SCHED_FIFO; known once the thread has started.
    bool HasRealTimePriority() const { return realTime_.load(); }
    // Whether a thread of this process would get it, asked the same way by a thread made
    // for the question alone: known before the timer's own thread has asked.
    static bool RealTimePriorityAllowed();
    // Whether the thread at normal priority got its short slice.
    bool HasShortSlice() const { return shortSlice_.load(); }
    // Times the thread woke from a wait (for a deadline, or from sleeping through ticks).
    std::uint64_t WakeCount() const { return wakes_.load(); }
    // Ticks run at a wake-up after they had been slept through.
    std::uint64_t SleptTickCount() const { return sleptTicks_.load(); }
    // Sleeps through quiet ticks that a wake-up from the foreground ended before their planned
    // end (a change that moved the first tick that is not quiet, a new divisor, stopping).
    std::uint64_t WokenSleepCount() const { return wokenSleeps_.load(); }
    // Whether the thread sleeps through quiet ticks now; tick lock held.
    bool SleepingHeld() const { return sleeping_; }

    // The nanoseconds from the start of a schedule to its tick k, exactly as the thread
    // counts them.
    static std::int64_t TickOffsetNs(std::uint32_t divisor, std::uint64_t k);

private:
    // Where the thread is in its schedule of deadlines.
    struct Schedule {
        std::uint32_t divisor = 0;
        std::int64_t startNs = 0;
        std::uint64_t k = 0; // ticks run since startNs
        std::int64_t DeadlineNs(std::uint64_t tick) const {
            return startNs + TickOffsetNs(divisor, tick);
        }
    };

    static void* ThreadMain(void* self);
    void Run();
    void AskForRealTime();
    void AskForShortSlice();
    // Runs one tick; the tick lock is held. Afterwards a new divisor counts from the deadline
    // of the tick just run.
    void RunTickHeld(Schedule& schedule);
    // The quiet ticks from here, at most what fits in half of MaxCatchUpNs; lock held.
    std::uint32_t QuietTicksHeld(const Schedule& schedule) const;
    // Sleeps through quiet ticks (the lock held on entry and return, released while it
    // sleeps), then runs every tick whose deadline has passed.
    void SleepThroughQuietTicks(std::unique_lock<std::mutex>& lock, Schedule& schedule,
                                std::uint32_t quiet);
    void RunDueTicksHeld(Schedule& schedule, std::uint64_t firstVisibleTick);

    void Taken(std::mutex& mutex) override;
    void Releasing() override;

    TickRoutine routine_;
    bool askRealTime_;
    QuietRoutine quiet_;
    pthread_t thread_{};
    std::mutex stopMutex_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint32_t> divisor_{0};
    std::atomic<std::int64_t> scheduleStartNs_{0};
    std::atomic<std::uint64_t> ticks_{0};
    std::atomic<std::uint64_t> lateTicks_{0};
    std::atomic<std::uint64_t> droppedTicks_{0};
    std::atomic<bool> realTime_{false};
    std::atomic<bool> shortSlice_{false};
    std::atomic<std::uint64_t> wakes_{0};
    std::atomic<std::uint64_t> sleptTicks_{0};
    std::atomic<std::uint64_t> wokenSleeps_{0};

    // The sleep, shared with the foreground under the tick lock's mutex.
    std::condition_variable wakeUp_;   // the thread waits on it while it sleeps
    std::condition_variable caughtUp_; // the foreground waits on it for the due ticks
    bool observing_ = false;           // written by the starting thread before the thread runs
    bool sleeping_ = false;
    bool replan_ = false;
    bool catchUpWanted_ = false;
    std::uint64_t nextTick_ = 0;         // while sleeping: the first tick not run yet
    std::int64_t nextDeadlineNs_ = 0;    // and its deadline
    std::uint64_t plannedWakeTick_ = 0;  // the first tick that is not quiet
    std::uint32_t longestSleep_ = 0;     // the cap of the quiet ticks in this sleep
};

// The timer whose thread the Ticks stage of the exit path stops (nullptr: none).
void SetExitTimer(LiveTimer* timer);

} // namespace platform::live
