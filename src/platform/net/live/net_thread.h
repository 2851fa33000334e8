#pragma once
// The thread of a network client and what it shares with the foreground: the lock, the stop
// flag, the event descriptor the foreground waits on (wakeFd_) and the one the thread waits on
// for requests and the stop (requestFd_). A thread stuck in a name lookup past StopWaitMillis
// is left to end with the process, so a client must outlive the process's end.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace platform::net::live {

class NetThread {
public:
    static constexpr int StopWaitMillis = 1500;

    NetThread(const NetThread&) = delete;
    NetThread& operator=(const NetThread&) = delete;

    // Readable while results wait; the keyboard waits on it beside the terminal.
    int WakeFd() const { return wakeFd_; }

protected:
    NetThread() = default;
    // A client's own destructor stops the thread first (StopThread), while its members live.
    virtual ~NetThread();

    // Makes the descriptors and starts Run on the thread; false with the reason (what names
    // the client in it).
    bool StartThread(const char* what, char* reason, std::size_t reasonSize);
    // Asks the thread to stop and waits for it up to StopWaitMillis; safe more than once.
    void StopThread();
    // The thread's work; returns when stopping_ is set.
    virtual void Run() = 0;

    std::mutex mutex_;
    std::atomic<bool> stopping_{false};
    int wakeFd_ = -1;
    int requestFd_ = -1;

private:
    std::thread thread_;
    std::condition_variable endSignal_;
    bool running_ = false; // under mutex_
};

} // namespace platform::net::live
