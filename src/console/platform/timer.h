#pragma once
// The system timer (channel 0 of the interval timer) and the timer interrupt. The live timer
// is a thread that wakes at absolute deadlines (divisor / 1193182 s apart) and raises vector
// 08h on each tick; the test timer runs ticks when the test asks, synchronously.
//
// "Holding off the ticks" is the tick lock: the timer holds it for the whole of each tick,
// the foreground for each change of state it shares with the tick routines (HoldTicks). The
// foreground never holds it across a wait or a file operation.
//
// While nothing is sent, the timer may sleep through ticks in which nothing shows (the tick
// routines say how many: QuietTicks) and run them at once when it wakes. The live timer
// then watches the foreground's holds of the lock: a hold first lets the sleeping timer run
// the ticks whose deadline has passed, so that the foreground always sees and changes the
// state as 200 separate ticks a second would have left it, and the end of a hold wakes the
// timer to plan again (text may have been queued, a setting changed).

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace platform {

constexpr std::uint32_t TimerInputHz = 1'193'182;

// Told of the foreground's holds of the tick lock.
class TickLockObserver {
public:
    virtual ~TickLockObserver() = default;
    // Right after the foreground took the lock; may wait on the mutex (releasing it while
    // it waits) and returns with the lock held again.
    virtual void Taken(std::mutex& mutex) = 0;
    // Right before the foreground gives the lock back.
    virtual void Releasing() = 0;
};

class TickLock {
public:
    void lock();
    void unlock();
    bool try_lock();
    // Tries to take the lock until it is had or the time (real time, whatever clock the
    // program runs on) has passed: a tick thread that takes the lock again at once cannot
    // keep it from a waiter that only tries now and then.
    bool TryLockFor(std::chrono::microseconds limit);

    // The mutex itself, for the tick thread, which takes it without telling the observer.
    std::mutex& Mutex() { return mutex_; }
    // At most one observer; false when another one is set already.
    bool SetObserver(TickLockObserver* observer);
    void ClearObserver(TickLockObserver* observer);
    // Whether the calling thread holds the lock through lock() or try_lock().
    static bool HeldHere();

private:
    std::mutex mutex_;
    TickLockObserver* observer_ = nullptr; // read and written with mutex_ held
};

extern TickLock tickLock;

// Said once at start-up when the timer's thread cannot have real-time priority, so that the
// operator knows the keying may come late under load; empty when it can.
void SetTimerNotice(std::string_view notice);
std::string_view TimerNotice();
using HoldTicks = std::lock_guard<TickLock>;

// How many of the coming timer ticks are quiet: they key nothing, change no shown screen
// cell and start nothing, so they may run late, at once with the next tick that is not
// quiet. Called with the ticks held off. 0: the next tick must run at its deadline.
using QuietTicksRoutine = std::uint32_t (*)();
void SetQuietTicksRoutine(QuietTicksRoutine routine);
// The answer of the routine set, 0 without one.
std::uint32_t QuietTicks();

// Called by the tick routines when a tick changed a cell of the page (the screen clock):
// the live front-end then brings the terminal up to date without polling for it.
using PageChangeNotifier = void (*)();
void SetTickPageChangeNotifier(PageChangeNotifier notifier);
void NoteTickPageChange();

class Timer {
public:
    virtual ~Timer() = default;
    // The divisor written to port 40h; 0 stands for 65536.
    virtual void SetDivisor(std::uint32_t divisor) = 0;
    // Stops raising ticks; returns once no tick runs.
    virtual void Stop() = 0;
};

} // namespace platform
