#pragma once
// The voice messages recorded to a WAV file (--voice wav:FILE) instead of played: one
// continuous 16-bit mono recording from the open to Finish, each message at the moment it
// was started, cut where it was stopped, and silence between them kept as silence. It lets
// the tests and the operator check what would have gone on the air.
//
// Play and Stop only stamp the request (a steady clock, relative to the open) and queue it; a
// writer thread renders up to each request and writes the samples out, and tells the program
// when a message has played to its end, at the moment the recording reaches it. The stamp is
// taken under the lock that the writer holds while it takes the queue and reads the clock, so
// no request can arrive for a moment already written.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/sound/live/timed_wav_writer.h"
#include "platform/sound/live/voice_choice.h"

namespace platform::live {

constexpr std::uint32_t VoiceWavRateHz = 16000;

class VoiceWav final : public LiveVoiceOutput, private TimedWavWriter {
public:
    using Options = TimedWavWriter::Options;

    VoiceWav() = default;
    ~VoiceWav() override;

    // Creates the file and starts the clock and the writer (at VoiceWavRateHz when the
    // options give no rate); false with the refusal in reason.
    bool Open(const std::string& path, Options options, char* reason, std::size_t reasonSize);

    std::uint32_t SampleRateHz() const override { return RateHz(); }
    void Play(std::span<const std::int16_t> samples, std::uint32_t id) override;
    void Stop() override;

    // Ends the recording where it stands and completes the file; false when it could not be
    // written (Problem says why). No message end is told after it.
    bool Finish() override { return FinishRecording(); }
    void FinishFromSignal() override { WriteSizesFromSignal(); }
    const char* Problem() const override { return SinkProblem(); }
    using TimedWavWriter::SamplesWritten;

private:
    struct Request {
        std::int64_t atNanos = 0;              // since the open
        std::span<const std::int16_t> samples; // empty: stop
        std::uint32_t id = 0;
    };
    static constexpr std::size_t QueueCapacity = 64;

    void Queue(std::span<const std::int16_t> samples, std::uint32_t id);
    void TakeRequestsLocked() override;
    bool RequestWaitingLocked() const override { return queued_ > 0; }
    void RenderUntil(std::uint64_t sample) override;
    void AfterRound() override;
    void RenderMessageUntil(std::uint64_t sample);

    // Shared between the callers and the writer, under the request lock.
    std::array<Request, QueueCapacity> queue_{};
    std::size_t queued_ = 0;

    // The writer's own state.
    std::array<Request, QueueCapacity> taken_{};
    std::size_t takenCount_ = 0;
    Request playing_; // the message being written, and how far
    std::size_t playedSamples_ = 0;
    std::uint32_t endedId_ = 0; // a message that reached its end, to be told
};

} // namespace platform::live
