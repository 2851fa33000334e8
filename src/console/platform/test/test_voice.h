#pragma once
// The test voice output and a radio that records its PTT: what was played, stopped and keyed,
// in order, and the end of a message told when the test says so.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/platform/rig.h"
#include "console/platform/voice.h"

namespace platform::test {

class TestVoiceOutput final : public VoiceOutput {
public:
    struct Played {
        std::uint32_t id = 0;
        std::span<const std::int16_t> samples;
    };
    explicit TestVoiceOutput(std::uint32_t rateHz = 8000) : rateHz_(rateHz) {}

    std::uint32_t SampleRateHz() const override { return rateHz_; }
    void Play(std::span<const std::int16_t> samples, std::uint32_t id) override {
        played.push_back({id, samples});
        log += "play ";
    }
    void Stop() override { log += "stop "; }

    // The message played last ends, as the output's thread would tell it.
    void EndLast() const { NoteVoiceEnded(played.back().id); }

    std::vector<Played> played;
    std::string log;

private:
    std::uint32_t rateHz_;
};

// A radio that only keeps the PTT requests: "ptt1 ptt0 ...".
class PttRecordingRig final : public Rig {
public:
    bool TakeChange(RigReading& /*reading*/) override { return false; }
    RigReading Latest() override { return {}; }
    RigReading FreshReading(int /*waitMillis*/) override { return {}; }
    void SetPtt(bool on) override { log += on ? "ptt1 " : "ptt0 "; }
    bool WaitPttSettled(int /*waitMillis*/) override { return true; }
    void Tune(std::int64_t /*frequencyHz*/, RigTuneMode /*mode*/) override {}
    bool SendMorse(char /*character*/, std::uint8_t /*speedWpm*/) override { return true; }
    void StopMorse() override {}

    std::string log;
};

} // namespace platform::test
