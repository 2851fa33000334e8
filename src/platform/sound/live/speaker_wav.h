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
#include <cstdint>
#include <functional>
#include <string>

#include "platform/sound/live/speaker_backend.h"
#include "platform/sound/live/speaker_tone.h"
#include "platform/sound/live/timed_wav_writer.h"

namespace platform::live {

constexpr std::uint32_t WavSampleRateHz = 22050;

class WavSpeaker final : public LiveSpeaker, private TimedWavWriter {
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

    // Creates (or truncates) the file, writes the header and starts the clock and the
    // writer. False with the refusal in reason when the file cannot be created.
    bool Open(const std::string& path, const Options& options, char* reason,
              std::size_t reasonSize);

    void ToneOn(std::uint16_t toneHz) override;
    void ToneOff() override;
    bool Finish() override { return FinishRecording(); }
    void FinishFromSignal() override { WriteSizesFromSignal(); }
    const char* Problem() const override { return SinkProblem(); }
    const char* Name() const override { return "WAV file"; }

    // Samples written so far (the writer's count; exact after Finish).
    using TimedWavWriter::SamplesWritten;
    // Changes that found the queue full and were lost (the writer fell seconds behind).
    std::uint64_t DroppedChanges() const { return dropped_.load(); }

private:
    struct Change {
        std::int64_t atNanos = 0; // since the open
        std::uint32_t keyHz = 0;  // 0: tone off
    };
    static constexpr std::size_t QueueCapacity = 1024;
    static constexpr std::size_t RenderSamples = 1024;

    void SetKey(std::uint32_t keyHz);
    void TakeRequestsLocked() override;
    void RenderUntil(std::uint64_t sample) override;
    void RenderToneUntil(std::uint64_t sample);

    // Shared between the callers and the writer, under the request lock.
    std::array<Change, QueueCapacity> queue_{};
    std::size_t queued_ = 0;
    std::atomic<std::uint32_t> keyHz_{0}; // the last change asked for
    std::atomic<std::uint64_t> dropped_{0};

    // The writer's own state.
    std::array<Change, QueueCapacity> taken_{};
    std::size_t takenCount_ = 0;
    ToneShaper shaper_;
    std::uint32_t renderKeyHz_ = 0;
    std::array<std::int16_t, RenderSamples> rendering_{};
};

} // namespace platform::live
