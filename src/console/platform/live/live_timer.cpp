#include "console/platform/live/live_timer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include "console/platform/exit_path.h"
#include "console/platform/interrupts.h"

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

void RaiseTimerInterrupt() { RaiseInterrupt(0x08); }

// True on a timer's own thread, where Stop must not wait for the thread.
thread_local bool onTimerThread = false;

std::atomic<LiveTimer*> exitTimer{nullptr};

void StopExitTimer(ExitReason) {
    if (LiveTimer* timer = exitTimer.load()) {
        timer->Stop();
    }
}

} // namespace

LiveTimer::LiveTimer(TickRoutine routine, bool askRealTime)
    : routine_(routine != nullptr ? routine : RaiseTimerInterrupt), askRealTime_(askRealTime) {}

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
    const int error = pthread_create(&thread_, nullptr, ThreadMain, this);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (error != 0) {
        std::snprintf(reason, reasonSize, "cannot start the timer thread: %s",
                      std::strerror(error));
        return false;
    }
    running_.store(true);
    return true;
}

void LiveTimer::SetDivisor(std::uint32_t divisor) { divisor_.store(divisor); }

void LiveTimer::Stop() {
    if (!running_.load()) {
        return;
    }
    stopping_.store(true);
    if (onTimerThread) {
        return; // asked by a tick itself: the thread ends after it
    }
    // A second caller waits for the first one's join, so that it too returns only once no
    // tick runs.
    std::lock_guard<std::mutex> hold(stopMutex_);
    if (running_.exchange(false)) {
        pthread_join(thread_, nullptr);
    }
}

void* LiveTimer::ThreadMain(void* self) {
    static_cast<LiveTimer*>(self)->Run();
    return nullptr;
}

void LiveTimer::AskForRealTime() {
    sched_param param{};
    param.sched_priority = RealTimePriority;
    int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    if (error == EPERM) {
        // Without CAP_SYS_NICE the soft limit of RLIMIT_RTPRIO is the highest allowed.
        rlimit limit{};
        if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0) {
            param.sched_priority =
                static_cast<int>(std::min<rlim_t>(limit.rlim_cur, RealTimePriority));
            error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        }
    }
    realTime_.store(error == 0);
}

void LiveTimer::Run() {
    onTimerThread = true;
    pthread_setname_np(pthread_self(), "talmir-ticks");
    // A thread at normal priority has its wake-ups gathered up to 50 us late by default;
    // the ticks want them at their deadlines.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (askRealTime_) {
        AskForRealTime();
    }

    std::uint32_t divisor = divisor_.load();
    std::int64_t startNs = scheduleStartNs_.load();
    std::uint64_t k = 0; // ticks run since startNs
    while (!stopping_.load()) {
        const std::int64_t deadlineNs = startNs + TickOffsetNs(divisor, k + 1);
        const std::int64_t nowNs = MonotonicNs();
        if (nowNs >= deadlineNs) {
            if (nowNs - deadlineNs > MaxCatchUpNs) {
                const std::int64_t periodNs = std::max<std::int64_t>(TickOffsetNs(divisor, 1), 1);
                droppedTicks_.fetch_add(
                    static_cast<std::uint64_t>((nowNs - deadlineNs) / periodNs + 1));
                startNs = nowNs;
                k = 0;
                scheduleStartNs_.store(startNs);
                continue;
            }
            lateTicks_.fetch_add(1);
        } else {
            SleepUntil(deadlineNs, stopping_);
            if (stopping_.load()) {
                break;
            }
        }
        {
            HoldTicks hold(tickLock);
            routine_();
        }
        ticks_.fetch_add(1);
        ++k;
        // A new divisor counts from the deadline of the tick just run.
        if (const std::uint32_t wanted = divisor_.load(); wanted != divisor) {
            divisor = wanted;
            startNs = deadlineNs;
            k = 0;
            scheduleStartNs_.store(startNs);
        }
    }
}

void SetExitTimer(LiveTimer* timer) {
    exitTimer.store(timer);
    SetExitHook(ExitStage::Ticks, timer != nullptr ? StopExitTimer : nullptr);
}

} // namespace platform::live
