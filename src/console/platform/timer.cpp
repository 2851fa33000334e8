/*
 * Implements the tick lock that keeps the tick routines and the foreground apart, and the hooks
 * between them. A hold through lock or try_lock sets a flag of the calling thread and tells the
 * observer, if one is set, after the mutex is taken and again before it is released. The hooks are
 * atomic pointers, loaded once per call, so a routine can be replaced while another thread asks
 * for it.
 */
#include "console/platform/timer.h"

#include <atomic>
#include <thread>

#include "console/platform/startup_notice.h"

namespace platform {
namespace {

std::atomic<QuietTicksRoutine> quietTicksRoutine{nullptr};
std::atomic<PageChangeNotifier> pageChangeNotifier{nullptr};
thread_local bool tickLockHeldHere = false;

} // namespace

// Held by the timer for the whole of each tick and by the foreground for each change of
// state it shares with the tick routines.
TickLock tickLock;

void TickLock::lock() {
    mutex_.lock();
    // Set before the observer is told: Taken may give up the mutex while it waits, and HeldHere
    // stays true meanwhile.
    tickLockHeldHere = true;
    if (observer_ != nullptr) {
        observer_->Taken(mutex_);
    }
}

void TickLock::unlock() {
    // Told while the mutex is still held, which also guards observer_.
    if (observer_ != nullptr) {
        observer_->Releasing();
    }
    tickLockHeldHere = false;
    mutex_.unlock();
}

bool TickLock::try_lock() {
    if (!mutex_.try_lock()) {
        return false;
    }
    tickLockHeldHere = true;
    if (observer_ != nullptr) {
        observer_->Taken(mutex_);
    }
    return true;
}

bool TickLock::TryLockFor(std::chrono::microseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Tries at least once, so a limit of zero means a single attempt.
    while (!try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

bool TickLock::HeldHere() { return tickLockHeldHere; }

bool TickLock::SetObserver(TickLockObserver* observer) {
    // Takes the bare mutex, so no observer is told; a thread that already holds the tick lock must
    // not call this.
    std::lock_guard<std::mutex> hold(mutex_);
    if (observer_ != nullptr && observer_ != observer) {
        return false;
    }
    observer_ = observer;
    return true;
}

void TickLock::ClearObserver(TickLockObserver* observer) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (observer_ == observer) {
        observer_ = nullptr;
    }
}

void SetQuietTicksRoutine(QuietTicksRoutine routine) { quietTicksRoutine.store(routine); }

std::uint32_t QuietTicks() {
    const QuietTicksRoutine routine = quietTicksRoutine.load();
    return routine != nullptr ? routine() : 0;
}

void SetTickPageChangeNotifier(PageChangeNotifier notifier) { pageChangeNotifier.store(notifier); }

void NoteTickPageChange() {
    if (const PageChangeNotifier notifier = pageChangeNotifier.load()) {
        notifier();
    }
}

namespace {
StartupNotice timerNotice;
} // namespace

void SetTimerNotice(std::string_view notice) { timerNotice.Set(notice); }

std::string_view TimerNotice() { return timerNotice.View(); }

} // namespace platform
