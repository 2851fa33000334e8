#pragma once
// What the WAV recordings of the side-tone and of the voice share: one continuous recording
// from the open to Finish at a fixed rate, against a steady clock, written by a thread of its
// own. The callers stamp their requests with the moment they came (NowLocked, under the lock
// that the writer holds while it takes them and reads the clock, so no request can arrive for
// a moment already written); the writer wakes every few milliseconds or at a request, takes
// what was queued, and the recording renders it up to the present and writes it out. The
// header's sizes are written on Finish, about once a second while recording, and by
// FinishFromSignal on the crash path, so the file is readable however the program ends.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound/live/wav_sink.h"

namespace platform::live {

// Nanoseconds of CLOCK_MONOTONIC.
std::int64_t SteadyNanos();

class TimedWavWriter {
public:
    struct Options {
        std::uint32_t sampleRateHz = 0;
        // Nanoseconds of a steady clock, callable from any thread; empty: CLOCK_MONOTONIC.
        std::function<std::int64_t()> nanosNow;
        // How often the writer renders and writes while nothing else wakes it.
        std::uint32_t writeIntervalMs = 20;
    };

    TimedWavWriter(const TimedWavWriter&) = delete;
    TimedWavWriter& operator=(const TimedWavWriter&) = delete;

    // Stops the writer where the recording stands and completes the file; false when it
    // could not be written (Problem says why). Safe to call more than once. A derived
    // recording calls it in its destructor, since the writer runs its renderer.
    bool FinishRecording();
    void WriteSizesFromSignal() { sink_.WriteSizesFromSignal(); }
    const char* SinkProblem() const { return sink_.Problem(); }
    std::uint64_t SamplesWritten() const { return sink_.SamplesWritten(); }
    std::uint32_t RateHz() const { return options_.sampleRateHz; }

protected:
    TimedWavWriter() = default;
    virtual ~TimedWavWriter() = default;

    // Creates the file, starts the clock and the writer; false with the refusal in reason.
    bool StartRecording(const std::string& path, const Options& options, char* reason,
                        std::size_t reasonSize);

    // For a request: the lock, whether the recording is open, and the moment since the open.
    std::mutex& RequestLock() { return mutex_; }
    bool OpenLocked() const { return open_; }
    std::int64_t NowLocked() const { return Now() - startNanos_; }
    void WakeWriter() { wake_.notify_all(); }

    // The writer's work. With the lock held: the requests queued so far moved aside (and
    // whether one waits, which wakes the writer early). Without it: the requests taken
    // rendered in order, and then everything up to the sample given. After each round but
    // the last, without the lock: whatever the recording tells the program.
    virtual void TakeRequestsLocked() = 0;
    virtual bool RequestWaitingLocked() const { return false; }
    virtual void RenderUntil(std::uint64_t sample) = 0;
    virtual void AfterRound() {}

    // The sample of a moment since the open.
    std::uint64_t SampleAt(std::int64_t nanos) const;

    WavSink sink_;

private:
    std::int64_t Now() const;
    void WriterLoop();

    Options options_;
    std::int64_t startNanos_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool open_ = false;
    bool stopping_ = false;
    bool finished_ = false;
    std::thread writer_;
    std::int64_t lastSizesNanos_ = 0;
};

} // namespace platform::live
