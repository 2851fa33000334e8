#pragma once
// The radio through the rig-control library: a thread of its own polls the frequency and the
// mode about four times a second and keeps the latest reading; the foreground takes changes
// from it without waiting. A radio or daemon that does not answer never blocks the program: the
// thread marks the reading as not answering and connects again every few seconds.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "console/platform/rig.h"

namespace platform::live {

// What to connect to: a network daemon (model 2, "host:port") or a radio opened directly.
struct RigTarget {
    bool set = false;
    int model = 0;
    std::string path;     // "host:port", or the serial device
    std::string baudRate; // empty: the radio's default
};

// Whether the program was built with rig control (the library was found at build time).
bool RigControlBuilt();

// Parses the value of --rigctld (HOST[:PORT], port 4532 by default) or of --rig
// (MODEL:DEVICE[:BAUD]); false with the reason in error.
bool ParseRigctldTarget(const std::string& value, RigTarget& target, std::string& error);
bool ParseRigTarget(const std::string& value, RigTarget& target, std::string& error);

class LiveRig final : public Rig {
public:
    static constexpr int PollMillis = 250;
    static constexpr int ReconnectMillis = 3000;
    static constexpr int StopWaitMillis = 1500;

    LiveRig() = default;
    ~LiveRig() override;
    LiveRig(const LiveRig&) = delete;
    LiveRig& operator=(const LiveRig&) = delete;

    // Starts the thread; false (with the reason) only when no thread or event can be made.
    bool Start(const RigTarget& target, std::string& error);
    // Stops the thread and closes the connection; safe to call more than once. The object must
    // outlive the process's end (a thread stuck in a connection is left running).
    void Stop();

    bool TakeChange(RigReading& reading) override;
    RigReading Latest() override;
    void SetPtt(bool on) override;

    // Readable while a change waits to be taken; the keyboard waits on it beside the terminal.
    int WakeFd() const { return wakeFd_; }

private:
    void Run();
    void RunPolls();
    void Publish(const RigReading& reading);
    // Waits up to millis on the monotonic clock, or until a PTT request comes; false when the
    // thread is to stop.
    bool Pause(int millis);
    // The PTT request not yet carried out, if any: true with its state.
    bool TakePtt(bool& on);

    RigTarget target_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    bool running_ = false;
    RigReading latest_;
    bool changed_ = false;
    bool pttOn_ = false;      // the PTT asked for
    bool pttPending_ = false; // not yet carried out
    int wakeFd_ = -1;
};

} // namespace platform::live
