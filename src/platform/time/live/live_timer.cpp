#include "platform/time/live/live_timer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/process/exit_path.h"
#include "platform/time/interrupts.h"
#include "platform/process/reason.h"

namespace platform::live {
namespace {

constexpr std::uint64_t NsPerSecond = 1'000'000'000;

std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Sleeps until the monotonic time, or returns early when stopping was asked meanwhile (a
// signal woke the thread; the stop flag is looked at after every wake).
void SleepUntil(std::int64_t deadlineNs, const std::atomic<bool>& stopping) {
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(deadlineNs / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(deadlineNs % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        if (stopping.load()) {
            return;
        }
    }
}

// A sleep never comes near the stall after which missed ticks are given up.
std::uint32_t LongestSleepTicks(std::uint32_t divisor) {
    const std::int64_t periodNs = std::max<std::int64_t>(LiveTimer::TickOffsetNs(divisor, 1), 1);
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(LiveTimer::MaxCatchUpNs / 2 / periodNs, 0xFFFF'FFFF));
}

void RaiseTimerInterrupt() { RaiseInterrupt(0x08); }

// The stack a tick may use, touched once so that its pages are there before the first tick.
constexpr std::size_t TouchedStackBytes = 64 * 1024;

[[gnu::noinline]] void TouchStack() {
    volatile char pages[TouchedStackBytes];
    for (std::size_t i = 0; i < sizeof pages; i += 4096) {
        pages[i] = 0;
    }
}

// A tick must never wait for a page of its stack: the top of the tick thread's stack is
// locked in memory and touched before the first tick. The rest of the process is not
// locked: locking all of it would hold up the start-up that runs meanwhile, and libraries
// opened later (sound, rig control) could fail to load under the locked-memory limit.
struct LockedStack {
    char* start = nullptr;
    std::size_t bytes = 0;
};

LockedStack KeepTickStackResident() {
    LockedStack region;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* stack = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attributes, &stack, &size) == 0) {
            const std::size_t bytes = std::min(size, TouchedStackBytes * 2);
            char* start = static_cast<char*>(stack) + size - bytes;
            if (mlock(start, bytes) == 0) {
                region = {start, bytes};
            }
        }
        pthread_attr_destroy(&attributes);
    }
    TouchStack();
    return region;
}

// The C library keeps the stack of an ended thread for the next one: it is given back
// unlocked, so that locked memory does not pile up over timers started one after another.
void ReleaseTickStack(const LockedStack& region) {
    if (region.start != nullptr) {
        munlock(region.start, region.bytes);
    }
}

// True on a timer's own thread, where Stop must not wait for the thread.
thread_local bool onTimerThread = false;

std::atomic<LiveTimer*> exitTimer{nullptr};

void StopExitTimer(ExitReason) {
    if (LiveTimer* timer = exitTimer.load()) {
        timer->Stop();
    }
}

} // namespace

LiveTimer::LiveTimer(TickRoutine routine, bool askRealTime, QuietRoutine quiet)
    : routine_(routine != nullptr ? routine : RaiseTimerInterrupt), askRealTime_(askRealTime),
      quiet_(quiet != nullptr ? quiet : (routine == nullptr ? QuietTicks : nullptr)) {}

LiveTimer::~LiveTimer() {
    LiveTimer* self = this;
    exitTimer.compare_exchange_strong(self, nullptr);
    Stop();
}

std::int64_t LiveTimer::TickOffsetNs(std::uint32_t divisor, std::uint64_t k) {
    const std::uint64_t counts = k * (divisor == 0 ? 65536U : divisor);
    // Whole seconds and the remainder apart, so that nothing overflows in a long run and the
    // result is the exact floor of counts / 1193182 s.
    const std::uint64_t seconds = counts / TimerInputHz;
    const std::uint64_t rest = counts % TimerInputHz;
    return static_cast<std::int64_t>(seconds * NsPerSecond + rest * NsPerSecond / TimerInputHz);
}

bool LiveTimer::Start(std::uint32_t divisor, char* reason, std::size_t reasonSize) {
    if (running_.load()) {
        return true;
    }
    divisor_.store(divisor);
    stopping_.store(false);
    scheduleStartNs_.store(MonotonicNs());

    // Signals go to the foreground: the thread takes only the ones a fault raises in it.
    sigset_t blocked;
    sigset_t previous;
    sigfillset(&blocked);
    for (int faultSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        sigdelset(&blocked, faultSignal);
    }
    pthread_sigmask(SIG_SETMASK, &blocked, &previous);
    // Only the timer that watches the foreground's holds may sleep through ticks.
    observing_ = quiet_ != nullptr && tickLock.SetObserver(this);
    const int error = pthread_create(&thread_, nullptr, ThreadMain, this);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (error != 0) {
        if (observing_) {
            tickLock.ClearObserver(this);
            observing_ = false;
        }
        FormatReason(reason, reasonSize, "cannot start the timer thread: %s",
                      std::strerror(error));
        return false;
    }
    running_.store(true);
    return true;
}

void LiveTimer::SetDivisor(std::uint32_t divisor) {
    divisor_.store(divisor);
    if (!running_.load() || onTimerThread) {
        return; // the thread looks at the divisor after every tick
    }
    // A sleeping thread takes the new rate at once. Under the mutex, so that the wake-up
    // cannot fall between its look at the divisor and its wait.
    if (TickLock::HeldHere()) {
        replan_ = true;
        wakeUp_.notify_all();
        return;
    }
    std::lock_guard<std::mutex> hold(tickLock.Mutex());
    replan_ = true;
    wakeUp_.notify_all();
}

void LiveTimer::Stop() {
    if (!running_.load()) {
        return;
    }
    stopping_.store(true);
    if (onTimerThread) {
        return; // asked by a tick itself: the thread ends after it
    }
    // Wakes a sleeping thread; under the mutex, so that it cannot be missed.
    if (TickLock::HeldHere()) {
        wakeUp_.notify_all();
    } else {
        std::lock_guard<std::mutex> hold(tickLock.Mutex());
        wakeUp_.notify_all();
    }
    // A second caller waits for the first one's join, so that it too returns only once no
    // tick runs.
    std::lock_guard<std::mutex> hold(stopMutex_);
    if (running_.exchange(false)) {
        pthread_join(thread_, nullptr);
        if (observing_) {
            tickLock.ClearObserver(this);
            observing_ = false;
        }
    }
}

void* LiveTimer::ThreadMain(void* self) {
    static_cast<LiveTimer*>(self)->Run();
    return nullptr;
}

namespace {

// SCHED_FIFO at the timer's priority for the calling thread, or at the highest that
// RLIMIT_RTPRIO allows a user without CAP_SYS_NICE (the limit that a limits file of group
// audio gives); false when the system refuses both.
bool TakeRealTimePriority(int wanted) {
    sched_param param{};
    param.sched_priority = wanted;
    int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    if (error == EPERM) {
        rlimit limit{};
        if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0) {
            param.sched_priority =
                static_cast<int>(std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(wanted)));
            error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        }
    }
    return error == 0;
}

void* ProbeRealTime(void* answer) {
    *static_cast<bool*>(answer) = TakeRealTimePriority(LiveTimer::RealTimePriority);
    return nullptr;
}

} // namespace

bool LiveTimer::RealTimePriorityAllowed() {
    bool answer = false;
    pthread_t probe{};
    if (pthread_create(&probe, nullptr, ProbeRealTime, &answer) != 0) {
        return false;
    }
    pthread_join(probe, nullptr);
    return answer;
}

void LiveTimer::AskForRealTime() {
    realTime_.store(TakeRealTimePriority(RealTimePriority));
}

void LiveTimer::AskForShortSlice() {
    SchedAttributes attributes{};
    attributes.policy = SCHED_OTHER;
    attributes.nice = getpriority(PRIO_PROCESS, 0);
    attributes.runtime = ShortSliceNs;
    // Kernels before 6.12 take no slice of a normal thread and ignore it.
    shortSlice_.store(syscall(SYS_sched_setattr, 0, &attributes, 0U) == 0);
}

void LiveTimer::RunTickHeld(Schedule& schedule) {
    routine_();
    ticks_.fetch_add(1);
    ++schedule.k;
    if (const std::uint32_t wanted = divisor_.load(); wanted != schedule.divisor) {
        schedule.startNs = schedule.DeadlineNs(schedule.k);
        schedule.divisor = wanted;
        schedule.k = 0;
        scheduleStartNs_.store(schedule.startNs);
    }
}

std::uint32_t LiveTimer::QuietTicksHeld(const Schedule& schedule) const {
    // A new divisor is taken at the next tick, which therefore comes at its deadline.
    if (!observing_ || stopping_.load() || divisor_.load() != schedule.divisor) {
        return 0;
    }
    return std::min(quiet_(), LongestSleepTicks(schedule.divisor));
}

void LiveTimer::RunDueTicksHeld(Schedule& schedule, std::uint64_t firstVisibleTick) {
    const std::int64_t nowNs = MonotonicNs();
    const std::int64_t firstDeadlineNs = schedule.DeadlineNs(schedule.k + 1);
    if (nowNs - firstDeadlineNs > MaxCatchUpNs) {
        // The process was stopped: as without the sleep, the missed ticks are given up.
        const std::int64_t periodNs = std::max<std::int64_t>(TickOffsetNs(schedule.divisor, 1), 1);
        droppedTicks_.fetch_add(static_cast<std::uint64_t>((nowNs - firstDeadlineNs) / periodNs + 1));
        schedule.startNs = nowNs;
        schedule.k = 0;
        scheduleStartNs_.store(nowNs);
        return;
    }
    while (schedule.DeadlineNs(schedule.k + 1) <= nowNs) {
        const std::uint32_t divisor = schedule.divisor;
        if (schedule.k + 1 < firstVisibleTick) {
            sleptTicks_.fetch_add(1);
        }
        RunTickHeld(schedule);
        if (schedule.divisor != divisor) {
            firstVisibleTick = 0; // a new schedule: nothing more counts as slept through
        }
    }
}

void LiveTimer::SleepThroughQuietTicks(std::unique_lock<std::mutex>& lock, Schedule& schedule,
                                       std::uint32_t quiet) {
    const std::uint32_t divisor = schedule.divisor;
    nextTick_ = schedule.k + 1;
    nextDeadlineNs_ = schedule.DeadlineNs(nextTick_);
    plannedWakeTick_ = nextTick_ + quiet;
    longestSleep_ = LongestSleepTicks(divisor);
    replan_ = false;
    sleeping_ = true;
    const std::chrono::steady_clock::time_point wakeAt{
        std::chrono::nanoseconds(schedule.DeadlineNs(plannedWakeTick_))};
    const auto wakeWanted = [&] {
        return stopping_.load() || replan_ || catchUpWanted_ || divisor_.load() != divisor;
    };
    // A wake-up from a notification counts even when the scheduler lets the thread run only
    // after the planned end; one at the planned end does not.
    while (!wakeWanted()) {
        if (wakeUp_.wait_until(lock, wakeAt) == std::cv_status::timeout) {
            break;
        }
        if (wakeWanted()) {
            wokenSleeps_.fetch_add(1);
        }
    }
    sleeping_ = false;
    wakes_.fetch_add(1);
    RunDueTicksHeld(schedule, plannedWakeTick_);
    if (catchUpWanted_) {
        catchUpWanted_ = false;
        caughtUp_.notify_all();
    }
}

void LiveTimer::Taken(std::mutex& mutex) {
    if (!sleeping_ || MonotonicNs() < nextDeadlineNs_) {
        return;
    }
    // Ticks are due that the thread slept through: they run before the foreground looks at
    // or changes anything they count.
    catchUpWanted_ = true;
    wakeUp_.notify_all();
    std::unique_lock<std::mutex> lock(mutex, std::adopt_lock);
    caughtUp_.wait(lock, [this] { return !catchUpWanted_; });
    lock.release();
}

void LiveTimer::Releasing() {
    if (!sleeping_) {
        return;
    }
    // A change that moves the first tick that is not quiet (text queued, the CQ switched,
    // its interval set) wakes the thread to plan anew; any other hold lets it sleep on.
    const std::uint32_t quiet = std::min(quiet_(), longestSleep_);
    if (quiet == 0 || nextTick_ + quiet != plannedWakeTick_) {
        replan_ = true;
        wakeUp_.notify_all();
    }
}

void LiveTimer::Run() {
    onTimerThread = true;
    pthread_setname_np(pthread_self(), "talmir-ticks");
    // A thread at normal priority has its wake-ups gathered up to 50 us late by default;
    // the ticks want them at their deadlines.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const LockedStack lockedStack = KeepTickStackResident();
    if (askRealTime_) {
        AskForRealTime();
    }
    if (!realTime_.load()) {
        AskForShortSlice();
    }

    std::unique_lock<std::mutex> lock(tickLock.Mutex(), std::defer_lock);
    Schedule schedule;
    schedule.divisor = divisor_.load();
    schedule.startNs = scheduleStartNs_.load();
    std::uint32_t quiet = 0; // as the last tick left the state
    while (!stopping_.load()) {
        if (quiet > 0) {
            lock.lock();
            // The foreground may have queued text since the last tick.
            quiet = QuietTicksHeld(schedule);
            if (quiet > 0) {
                SleepThroughQuietTicks(lock, schedule, quiet);
                quiet = QuietTicksHeld(schedule);
            }
            lock.unlock();
            continue;
        }
        const std::int64_t deadlineNs = schedule.DeadlineNs(schedule.k + 1);
        const std::int64_t nowNs = MonotonicNs();
        if (nowNs >= deadlineNs) {
            if (nowNs - deadlineNs > MaxCatchUpNs) {
                const std::int64_t periodNs =
                    std::max<std::int64_t>(TickOffsetNs(schedule.divisor, 1), 1);
                droppedTicks_.fetch_add(
                    static_cast<std::uint64_t>((nowNs - deadlineNs) / periodNs + 1));
                schedule.startNs = nowNs;
                schedule.k = 0;
                scheduleStartNs_.store(schedule.startNs);
                continue;
            }
            lateTicks_.fetch_add(1);
        } else {
            SleepUntil(deadlineNs, stopping_);
            wakes_.fetch_add(1);
            if (stopping_.load()) {
                break;
            }
        }
        lock.lock();
        RunTickHeld(schedule);
        quiet = QuietTicksHeld(schedule);
        lock.unlock();
    }
    // A foreground that waits for the due ticks is let go.
    lock.lock();
    sleeping_ = false;
    if (catchUpWanted_) {
        catchUpWanted_ = false;
        caughtUp_.notify_all();
    }
    lock.unlock();
    ReleaseTickStack(lockedStack);
}

void SetExitTimer(LiveTimer* timer) {
    exitTimer.store(timer);
    SetExitHook(ExitStage::Ticks, timer != nullptr ? StopExitTimer : nullptr);
}

} // namespace platform::live
