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
// the system refuses it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <pthread.h>

#include "console/platform/timer.h"

namespace platform::live {

class LiveTimer final : public Timer {
public:
    using TickRoutine = void (*)();

    // The priority asked for; RLIMIT_RTPRIO caps it where the user has a limit instead of
    // CAP_SYS_NICE.
    static constexpr int RealTimePriority = 50;
    static constexpr std::int64_t MaxCatchUpNs = 1'000'000'000;

    // Without a routine each tick raises vector 08h. Without askRealTime the thread keeps
    // normal priority (for measurements).
    explicit LiveTimer(TickRoutine routine = nullptr, bool askRealTime = true);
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

    // The nanoseconds from the start of a schedule to its tick k, exactly as the thread
    // counts them.
    static std::int64_t TickOffsetNs(std::uint32_t divisor, std::uint64_t k);

private:
    static void* ThreadMain(void* self);
    void Run();
    void AskForRealTime();

    TickRoutine routine_;
    bool askRealTime_;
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
};

// The timer whose thread the Ticks stage of the exit path stops (nullptr: none).
void SetExitTimer(LiveTimer* timer);

} // namespace platform::live
