#pragma once
// The side-tone on the sound card: a mono output stream whose callback renders the shaped
// sine (speaker_tone.h) at the key state it reads once per buffer. The callers only store
// the key state in an atomic, so ToneOn and ToneOff never wait for the audio thread.
//
// The stream asks for small buffers and low latency, so the tone follows the key within a
// few milliseconds: one buffer of waiting plus the latency the device reports.
//
// The same stream plays the voice messages: while one plays, its samples go out in place of
// the tone, so the two never mix. The callback hands them out under a short lock of their
// own and marks the message's end when its last samples have been handed out.
//
// Without the audio library in the build the backend only reports itself unavailable.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "platform/sound/live/speaker_backend.h"
#include "platform/sound/live/speaker_tone.h"

namespace platform::live {

struct PortAudioFunctions;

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
    // refusal in reason when there is no device or it cannot be opened. The library's own
    // messages on standard error are kept off the screen meanwhile.
    bool Open(char* reason, std::size_t reasonSize);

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

    // A voice message (mono samples at SampleRateHz) from its start, in place of the one
    // playing; the samples stay unchanged until it has ended or was stopped.
    void PlayVoice(std::span<const std::int16_t> samples, std::uint32_t id);
    void StopVoice();
    bool VoicePlaying();
    // The id of a message whose last samples have been handed to the device since the last
    // call, or 0.
    std::uint32_t TakeEndedVoice() { return voiceEnded_.exchange(0); }

    // The stream's callback: one buffer of the voice message playing, else of the tone at the
    // key state of this moment.
    void FillBuffer(float* out, std::size_t frames, bool underflow);

private:
    std::atomic<std::uint32_t> keyHz_{0};
    void* stream_ = nullptr;
    // The sound library's table, loaded by Open.
    const PortAudioFunctions* audio_ = nullptr;
    bool initialized_ = false;
    double outputLatencyMs_ = 0.0;
    std::uint32_t sampleRateHz_ = 0;
    std::string deviceName_;

    // The voice message, shared by the callers and the audio thread under voiceMutex_.
    std::mutex voiceMutex_;
    std::span<const std::int16_t> voiceSamples_;
    std::size_t voicePosition_ = 0;
    std::uint32_t voiceId_ = 0;
    std::atomic<std::uint32_t> voiceEnded_{0};

    // The audio thread's own state.
    bool FillVoice(float* out, std::size_t frames);
    ToneShaper shaper_;
    std::atomic<std::uint64_t> framesRendered_{0};
    std::atomic<std::uint64_t> soundingFrames_{0};
    std::atomic<std::uint64_t> underflows_{0};
};

} // namespace platform::live
