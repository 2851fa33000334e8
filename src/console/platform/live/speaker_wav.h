#pragma once
// The side-tone recorded to a WAV file (--tone wav:FILE): one continuous 16-bit mono PCM
// recording from the moment the file is opened to Finish, silence included, with every
// tone change at the moment it was asked for. It lets the keying be measured and decoded.
//
// ToneOn and ToneOff only stamp the change (a steady clock, relative to the open) and put
// it in a fixed queue; a writer thread renders the samples up to each change with the
// same shaping as the sound card and writes them out. The stamp is taken under the lock
// that the writer holds while it takes the queue and reads the clock, so no change can
// arrive for a moment the writer has already rendered. A repeated ToneOn at the sounding
// frequency returns after one atomic read.
//
// The header's sizes are written on Finish, about once a second while recording, and by
// FinishFromSignal on the crash path, so the file is readable however the program ends.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "console/platform/live/speaker_backend.h"
#include "console/platform/live/speaker_tone.h"

namespace platform::live {

constexpr std::uint32_t WavSampleRateHz = 22050;
constexpr std::size_t WavHeaderBytes = 44;

class WavSpeaker final : public LiveSpeaker {
public:
    struct Options {
        std::uint32_t sampleRateHz = WavSampleRateHz;
        // Nanoseconds of a steady clock, callable from any thread; empty: CLOCK_MONOTONIC.
        std::function<std::int64_t()> nanosNow;
        // How often the writer renders and writes while nothing else wakes it.
        std::uint32_t writeIntervalMs = 20;
    };

    WavSpeaker() = default;
    ~WavSpeaker() override;
    WavSpeaker(const WavSpeaker&) = delete;
    WavSpeaker& operator=(const WavSpeaker&) = delete;

    // Creates (or truncates) the file, writes the header and starts the clock and the
    // writer. False with the reason in problem when the file cannot be created.
    bool Open(const std::string& path, const Options& options, std::string& problem);

    void ToneOn(std::uint16_t toneHz) override;
    void ToneOff() override;
    bool Finish() override;
    void FinishFromSignal() override;
    const char* Problem() const override;
    const char* Name() const override { return "WAV file"; }

    // Samples written so far (the writer's count; exact after Finish).
    std::uint64_t SamplesWritten() const;
    // Changes that found the queue full and were lost (the writer fell seconds behind).
    std::uint64_t DroppedChanges() const;

private:
    struct Change {
        std::int64_t atNanos = 0; // since the open
        std::uint32_t keyHz = 0;  // 0: tone off
    };
    static constexpr std::size_t QueueCapacity = 1024;
    static constexpr std::size_t BufferSamples = 4096;

    void SetKey(std::uint32_t keyHz);
    std::int64_t Now() const;
    std::uint64_t SampleAt(std::int64_t nanos) const;
    void WriterLoop();
    void RenderUntil(std::uint64_t sample);
    void WriteBuffer();
    void WriteSizes();
    void Fail(const char* what, int error);

    Options options_;
    std::int64_t startNanos_ = 0;

    // Shared between the callers and the writer, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::array<Change, QueueCapacity> queue_{};
    std::size_t queued_ = 0;
    bool open_ = false;
    bool stopping_ = false;
    std::atomic<std::uint32_t> keyHz_{0}; // the last change asked for
    std::atomic<std::uint64_t> dropped_{0};

    // The writer's own state (and Finish's, once the writer has ended).
    std::thread writer_;
    std::array<Change, QueueCapacity> taken_{};
    ToneShaper shaper_;
    std::uint32_t renderKeyHz_ = 0;
    std::uint64_t rendered_ = 0;
    std::uint64_t maxSamples_ = 0;
    std::array<std::int16_t, BufferSamples> buffer_{};
    std::size_t buffered_ = 0;
    std::int64_t lastSizesNanos_ = 0;
    bool failed_ = false;
    std::string problem_;

    // Read by the crash path, so atomic.
    std::atomic<int> fd_{-1};
    std::atomic<std::uint32_t> dataBytes_{0};
    std::atomic<std::uint64_t> samplesWritten_{0};
    bool finished_ = false;
};

} // namespace platform::live
