#pragma once
// The side-tone on the sound card: a mono output stream whose callback renders the shaped
// sine (speaker_tone.h) at the key state it reads once per buffer. The callers only store
// the key state in an atomic, so ToneOn and ToneOff never wait for the audio thread.
//
// The stream asks for small buffers and low latency, so the tone follows the key within a
// few milliseconds: one buffer of waiting plus the latency the device reports.
//
// Without the audio library in the build the backend only reports itself unavailable.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/platform/live/speaker_backend.h"
#include "console/platform/live/speaker_tone.h"

namespace platform::live {

constexpr std::uint32_t AudioFramesPerBuffer = 64;

class AudioSpeaker final : public LiveSpeaker {
public:
    struct Stats {
        std::uint64_t framesRendered = 0;
        std::uint64_t soundingFrames = 0; // frames of buffers that were not silent
        std::uint64_t underflows = 0;     // buffers the device reported late
    };

    AudioSpeaker() = default;
    ~AudioSpeaker() override;
    AudioSpeaker(const AudioSpeaker&) = delete;
    AudioSpeaker& operator=(const AudioSpeaker&) = delete;

    // Opens the default output device and starts the stream (in silence). False with the
    // reason in problem when there is no device or it cannot be opened. The library's own
    // messages on standard error are kept off the screen meanwhile.
    bool Open(std::string& problem);

    void ToneOn(std::uint16_t toneHz) override;
    void ToneOff() override;
    bool Finish() override;
    const char* Name() const override { return "sound card"; }

    // Figures of the open stream.
    double OutputLatencyMs() const { return outputLatencyMs_; }
    std::uint32_t SampleRateHz() const { return sampleRateHz_; }
    std::uint32_t FramesPerBuffer() const { return AudioFramesPerBuffer; }
    const std::string& DeviceName() const { return deviceName_; }
    Stats ReadStats() const;

    // The stream's callback: one buffer of the tone at the key state of this moment.
    void FillBuffer(float* out, std::size_t frames, bool underflow);

private:
    std::atomic<std::uint32_t> keyHz_{0};
    void* stream_ = nullptr;
    bool initialized_ = false;
    double outputLatencyMs_ = 0.0;
    std::uint32_t sampleRateHz_ = 0;
    std::string deviceName_;

    // The audio thread's own state.
    ToneShaper shaper_;
    std::atomic<std::uint64_t> framesRendered_{0};
    std::atomic<std::uint64_t> soundingFrames_{0};
    std::atomic<std::uint64_t> underflows_{0};
};

} // namespace platform::live
