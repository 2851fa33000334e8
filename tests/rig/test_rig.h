#pragma once
// A radio moved by the test's key script: each reading queued is the change that the
// foreground takes at the next RigEventKey, and the latest reading from then on. The requests
// the program makes (tuning, PTT, the radio's keyer) are recorded; a tuning request is carried
// out at once when the test lets it (the reading then follows the request).

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/platform/rig.h"

class TestRig final : public platform::Rig {
public:
    struct Tuning {
        std::int64_t frequencyHz;
        platform::RigTuneMode mode;
        bool operator==(const Tuning&) const = default;
    };

    void Queue(const platform::RigReading& reading) { queued_.push_back(reading); }
    bool TakeChange(platform::RigReading& reading) override {
        if (queued_.empty()) {
            reading = latest_;
            return false;
        }
        latest_ = queued_.front();
        queued_.pop_front();
        reading = latest_;
        return true;
    }
    platform::RigReading Latest() override { return latest_; }
    // The radio as it is now: the latest reading, or what the test says the radio did since,
    // before the thread has told the foreground.
    platform::RigReading FreshReading(int /*waitMillis*/) override {
        if (!unseen.empty()) {
            latest_ = unseen.front();
            unseen.pop_front();
        }
        return latest_;
    }
    void SetPtt(bool on) override { ptt.push_back(on); }
    bool WaitPttSettled(int /*waitMillis*/) override { return pttTaken; }
    void Tune(std::int64_t frequencyHz, platform::RigTuneMode mode) override {
        tunings.push_back({frequencyHz, mode});
        if (followsTuning) {
            platform::RigReading reading = latest_;
            reading.frequencyHz = frequencyHz;
            reading.mode = mode == platform::RigTuneMode::Cw   ? platform::RigMode::Cw
                           : mode == platform::RigTuneMode::Fm ? platform::RigMode::Fm
                                                               : platform::RigMode::Ssb;
            reading.tunesDone = static_cast<std::uint32_t>(tunings.size());
            Queue(reading);
        }
    }
    bool SendMorse(char character, std::uint8_t speedWpm) override {
        morse += character;
        speeds.push_back(speedWpm);
        return true;
    }
    void StopMorse() override { ++stops; }

    bool followsTuning = true;
    bool pttTaken = true; // what WaitPttSettled answers
    std::deque<platform::RigReading> unseen; // taken one per FreshReading
    std::vector<Tuning> tunings;
    std::vector<bool> ptt;
    std::string morse;
    std::vector<std::uint8_t> speeds;
    int stops = 0;

private:
    std::deque<platform::RigReading> queued_;
    platform::RigReading latest_;
};
