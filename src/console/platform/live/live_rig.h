#pragma once
// The radio through the rig-control library: a thread of its own owns the connection, reads
// the frequency and the mode four times a second and keeps the latest reading; the foreground
// takes changes from it without waiting. Requests (tuning, PTT, the radio's keyer) are left
// for the thread, which carries them out between the readings. A radio or daemon that does
// not answer never blocks the program: the thread marks the reading as not answering and
// connects again every few seconds. What the radio's PTT and keyer do is unknown at the start
// and after a lost connection: at every connection the thread tells the radio again (PTT off
// unless a voice message plays, its keyer stopped), so a link lost or a program killed while
// transmitting never leaves the transmitter on once the radio answers.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "console/platform/live/rig_morse_queue.h"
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
// (MODEL:DEVICE[:BAUD]); false with the message in reason.
bool ParseRigctldTarget(const std::string& value, RigTarget& target, char* reason,
                        std::size_t reasonSize);
bool ParseRigTarget(const std::string& value, RigTarget& target, char* reason,
                    std::size_t reasonSize);

class RigConnection;

// How the radio answered a request: done, refused (it answered with an error: it has no
// such control), or not answered (a timeout or a broken link: it may have been carried out).
enum class RigAnswer : std::uint8_t { Done, Refused, NoAnswer };

class LiveRig final : public Rig {
public:
    static constexpr int PollMillis = 250;
    static constexpr int ReconnectMillis = 3000;
    // Sooner while the PTT or the radio's keyer may have been left on: they are released at
    // the first moment the radio answers again.
    static constexpr int ReleaseReconnectMillis = 300;
    static constexpr int StopWaitMillis = 1500;

    LiveRig() = default;
    ~LiveRig() override;
    LiveRig(const LiveRig&) = delete;
    LiveRig& operator=(const LiveRig&) = delete;

    // Starts the thread; false (with the reason) only when no thread or event can be made.
    bool Start(const RigTarget& target, char* reason, std::size_t reasonSize);
    // Releases what the program holds on the radio (PTT, its keyer), read back where the
    // radio tells, then stops the thread and closes the connection, waiting up to
    // StopWaitMillis; a link lost with the PTT maybe on gets one more connection for it.
    // Safe to call more than once. The object must outlive the process's end (a thread stuck
    // in a connection is left running).
    void Stop();
    // The crash path: the PTT asked off, and the rig thread given up to CrashPttMillis to
    // carry it out, with async-signal-safe calls only. Nothing when the PTT is known off.
    void ReleasePttFromSignal();
    static constexpr int CrashPttMillis = 300;

    bool TakeChange(RigReading& reading) override;
    RigReading Latest() override;
    // Waits only while the radio may answer: once it is known not to, the latest at once.
    RigReading FreshReading(int waitMillis) override;
    void SetPtt(bool on) override;
    bool WaitPttSettled(int waitMillis) override;
    void Tune(std::int64_t frequencyHz, RigTuneMode mode) override;
    // Tick level: no lock, one write() to wake the thread.
    bool SendMorse(char character, std::uint8_t speedWpm) override;
    // Only atomics and one write(): safe from the tick level and in a signal handler.
    void StopMorse() override;

    // Readable while a change waits to be taken; the keyboard waits on it beside the terminal.
    int WakeFd() const { return wakeFd_; }

private:
    struct TuneRequest {
        std::int64_t frequencyHz = 0;
        RigTuneMode mode = RigTuneMode::Cw;
    };

    void Run();
    void RunPolls();
    // Serves the connection until it is lost (false) or the thread is to stop (true).
    bool Serve(RigConnection& connection);
    void ServeRequests(RigConnection& connection);
    void ServePtt(RigConnection& connection);
    // PTT set and, where the radio tells, read back as set.
    RigAnswer SetPttConfirmed(RigConnection& connection, bool on);
    void SettlePtt(std::uint32_t asked, bool taken);
    void ServeMorse(RigConnection& connection);
    void StopRadioKeyer(RigConnection& connection, bool said);
    void SendMorseText(RigConnection& connection);
    // Requests that cannot be served without a connection are answered as done.
    void DropRequests();
    void DropQueuedMorse();
    // What the program holds on the radio, let go before the connection closes.
    void ReleaseRadio(RigConnection& connection);
    // After the thread was asked to stop without a connection: one more to release the radio.
    void ReleaseOnLastConnection();
    bool ReleasePending() const;
    void NoteRefusal(std::uint8_t refusal);
    void ReadAndPublish(RigConnection& connection, int& failures);
    void Publish(const RigReading& reading);
    void Wake();
    // Waits up to millis on the monotonic clock or until a request comes; false when the
    // thread is to stop.
    bool Pause(int millis);

    RigTarget target_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable stopSignal_;
    std::condition_variable readingSignal_;
    std::atomic<bool> stopping_{false};
    bool running_ = false;
    RigReading latest_;
    bool changed_ = false;
    int wakeFd_ = -1;
    int requestFd_ = -1; // the rig thread waits on it for requests

    // Under mutex_: readings asked for and done, the tuning asked for.
    std::uint32_t readsWanted_ = 0;
    std::uint32_t readsDone_ = 0;
    bool tried_ = false; // the radio has been read or found not to answer
    std::uint32_t tunesWanted_ = 0;
    std::uint32_t tunesDone_ = 0;
    TuneRequest tune_;
    std::uint8_t refusals_ = 0; // rig_refusal bits, published with every reading
    std::condition_variable pttSignal_;
    std::uint32_t pttSettled_ = 0; // the last PTT request carried out or given up on
    bool pttTaken_ = false;        // whether the radio took it

    // Set by the thread only: what the radio's PTT is known to be (read by the crash path).
    // Unknown at start and after a lost connection, until the radio has been told again.
    enum class PttState : std::uint8_t { Unknown, Off, On };
    std::atomic<PttState> pttState_{PttState::Unknown};
    std::uint32_t pttRefusedAsk_ = 0; // the request the radio refused, not tried again
    std::uint8_t keyerSpeedWpm_ = 0;
    bool keyerSpeedRefused_ = false; // the radio keys at its own speed: asked no more
    std::uint32_t stopsServed_ = 0;
    bool morseSent_ = false;
    // The radio's keyer may be sending what an earlier run or connection gave it.
    bool morseUnknown_ = true;
    bool served_ = false; // a connection has been served
    std::string morseText_; // characters taken and not sent yet (a space waits for the next)

    std::atomic<bool> pttWanted_{false};
    std::atomic<std::uint32_t> pttAsked_{0};
    RigMorseQueue morse_;
};

} // namespace platform::live
