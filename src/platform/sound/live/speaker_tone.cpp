/*
 * Produces the tone sample by sample: Reset tabulates the envelope, and Next moves one step along
 * it per sample and scales a sine by it. Both Render forms go through Next, so they share phase
 * and ramp position.
 */
#include "platform/sound/live/speaker_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::live {

void ToneShaper::Reset(std::uint32_t sampleRateHz, double rampMs, float level) {
    // At least 1, as Next divides by it.
    sampleRateHz_ = std::max<std::uint32_t>(sampleRateHz, 1);
    const double samples = std::round(rampMs * sampleRateHz_ / 1000.0);
    // At 22050 Hz and 4 ms this is 88.2, rounded to 88 samples.
    rampSamples_ = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(samples, 1.0)), 1,
                                           MaxRampSamples);
    for (std::size_t i = 0; i <= rampSamples_; ++i) {
        const double x =
            std::numbers::pi * static_cast<double>(i) / static_cast<double>(rampSamples_);
        envelope_[i] = static_cast<float>(0.5 - 0.5 * std::cos(x));
    }
    rampPosition_ = 0;
    phaseCycles_ = 0.0;
    cyclesPerSample_ = 0.0;
    soundingHz_ = 0;
    level_ = level;
}

// The ramp turns round wherever it stands: a key released halfway up fades from there, and one
// pressed during a fade rises again at the old pitch.
float ToneShaper::Next(std::uint32_t keyHz) {
    if (keyHz != 0) {
        if (rampPosition_ == 0) {
            // A rise from silence: the tone starts afresh, at the frequency asked now.
            soundingHz_ = keyHz;
            cyclesPerSample_ = static_cast<double>(keyHz) / sampleRateHz_;
            phaseCycles_ = 0.0;
        }
        if (rampPosition_ < rampSamples_) {
            ++rampPosition_;
        }
    } else if (rampPosition_ > 0) {
        --rampPosition_;
    }
    if (rampPosition_ == 0) {
        return 0.0F;
    }
    const double value = std::sin(2.0 * std::numbers::pi * phaseCycles_);
    phaseCycles_ += cyclesPerSample_;
    if (phaseCycles_ >= 1.0) {
        phaseCycles_ -= 1.0;
    }
    return level_ * envelope_[rampPosition_] * static_cast<float>(value);
}

void ToneShaper::Render(std::uint32_t keyHz, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = Next(keyHz);
    }
}

void ToneShaper::Render(std::uint32_t keyHz, std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // The clamp keeps a level above 1 from overflowing 16 bits; full scale maps to 32767 or
        // -32767.
        const float value = std::clamp(Next(keyHz), -1.0F, 1.0F);
        out[i] = static_cast<std::int16_t>(std::lround(value * 32767.0F));
    }
}

} // namespace platform::live
