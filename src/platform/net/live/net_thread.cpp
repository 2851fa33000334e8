/*
 * Runs a client's loop on its own thread and ends it within a bounded wait. The two sides meet in
 * running_, which the thread clears under mutex_ once Run has returned, and in requestFd_, through
 * which StopThread wakes a loop that sleeps.
 */
#include "platform/net/live/net_thread.h"

#include <chrono>

#include <unistd.h>

#include "console/platform/reason.h"
#include "platform/net/live/tcp_connect.h"

namespace platform::net::live {

NetThread::~NetThread() {
    if (wakeFd_ >= 0) {
        close(wakeFd_);
    }
    if (requestFd_ >= 0) {
        close(requestFd_);
    }
}

bool NetThread::StartThread(const char* what, char* reason, std::size_t reasonSize) {
    wakeFd_ = MakeEventFd();
    requestFd_ = MakeEventFd();
    if (wakeFd_ < 0 || requestFd_ < 0) {
        return FormatReason(reason, reasonSize, "the %s thread's events cannot be made", what);
    }
    running_ = true;
    thread_ = std::thread([this] {
        Run();
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        endSignal_.notify_all();
    });
    return true;
}

void NetThread::StopThread() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_.store(true);
    if (requestFd_ >= 0) {
        SignalEventFd(requestFd_);
    }
    if (!thread_.joinable()) {
        return;
    }
    // The wait releases mutex_, which the thread needs to clear running_. After that the thread
    // has only to return, so the join is short; past StopWaitMillis it is detached instead.
    const bool ended = endSignal_.wait_for(lock, std::chrono::milliseconds(StopWaitMillis),
                                           [this] { return !running_; });
    lock.unlock();
    if (ended) {
        thread_.join();
    } else {
        thread_.detach();
    }
}

} // namespace platform::net::live
