#pragma once
// The voice output with the radio's PTT timed around the audio: a message that keys the PTT
// starts once the radio has taken the PTT (or refused it, or did not answer in time) and the
// PTT lead has passed after that, so its first word goes out on the air and not into the
// transmitter's T/R switching; at a message's end the PTT is held for the tail before it goes
// off. A message that replaces one that plays, or starts within the tail, plays at once: the
// PTT is on. A stop (Esc, the duplicate notice, the exit) releases the PTT at once.
//
// Play, Stop and KeyPtt never wait: a thread of its own waits for the radio and the lead.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "console/platform/live/voice_choice.h"
#include "console/platform/rig.h"

namespace platform::live {

struct PttTiming {
    int leadMillis = 100; // --ptt-delay: from the radio's answer to the first sample
    int tailMillis = 0;   // --ptt-tail: from the last sample to the PTT off
};

// Reads the milliseconds of --ptt-delay or --ptt-tail (0 to MaxPttMillis); false with the
// message in reason.
constexpr int MaxPttMillis = 2000;
bool ParsePttMillis(const char* option, const char* text, int& millis, char* reason,
                    std::size_t reasonSize);

class PttTimedVoice final : public LiveVoiceOutput {
public:
    // The longest the start of a message waits for the radio to take the PTT.
    static constexpr int SettleWaitMillis = 1000;

    PttTimedVoice(std::unique_ptr<LiveVoiceOutput> inner, Rig& rig, PttTiming timing);
    ~PttTimedVoice() override;
    PttTimedVoice(const PttTimedVoice&) = delete;
    PttTimedVoice& operator=(const PttTimedVoice&) = delete;

    std::uint32_t SampleRateHz() const override { return inner_->SampleRateHz(); }
    void Play(std::span<const std::int16_t> samples, std::uint32_t id) override;
    void Stop() override;
    // The PTT of the voice messages, on or off (SetVoicePtt).
    void KeyPtt(bool on);

    bool Finish() override;
    void FinishFromSignal() override { inner_->FinishFromSignal(); }
    const char* Problem() const override { return inner_->Problem(); }

private:
    void Run();
    void ReleaseLocked();

    std::unique_ptr<LiveVoiceOutput> inner_;
    Rig& rig_;
    const PttTiming timing_;
    std::thread thread_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool pttOn_ = false;  // asked of the radio and not yet released
    bool ready_ = false;  // the lead has passed: a message plays at once
    bool cutNow_ = false; // a stop came: the PTT goes off without its tail
    bool pending_ = false;
    std::span<const std::int16_t> pendingSamples_;
    std::uint32_t pendingId_ = 0;
    std::optional<std::chrono::steady_clock::time_point> offAt_; // the tail's end
};

} // namespace platform::live
