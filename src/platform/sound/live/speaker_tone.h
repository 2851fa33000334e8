#pragma once
// The side-tone's waveform, shared by the sound card and the WAV writer: a sine whose level
// follows the key through a raised-cosine rise and fall of a few milliseconds, so that
// keying does not click. The caller renders blocks of samples with the key state of that
// moment; the shaper keeps the phase and the ramp position between blocks.
//
// A key held down at the same frequency renders one unbroken sine, however the calls are
// split. A new frequency is taken at the start of a rise from silence, so a tone that is
// already sounding keeps its pitch until it has faded out. Each tone starts at phase zero.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::live {

constexpr double ToneRampMs = 4.0;
constexpr float ToneLevel = 0.5F; // of full scale

class ToneShaper {
public:
    static constexpr std::size_t MaxRampSamples = 2048;

    // Starts over in silence. The ramp is cut to MaxRampSamples at high sample rates.
    void Reset(std::uint32_t sampleRateHz, double rampMs = ToneRampMs, float level = ToneLevel);

    // count samples with the key down at keyHz, or up when keyHz is 0.
    void Render(std::uint32_t keyHz, float* out, std::size_t count);
    void Render(std::uint32_t keyHz, std::int16_t* out, std::size_t count);

    bool Silent() const { return rampPosition_ == 0; }
    // The frequency of the tone now sounding or fading (0 before the first tone).
    std::uint32_t SoundingHz() const { return soundingHz_; }
    std::size_t RampSamples() const { return rampSamples_; }
    float Level() const { return level_; }
    // The envelope at ramp position 0..RampSamples(): 0.5 - 0.5 cos(pi * position / ramp).
    float Envelope(std::size_t position) const { return envelope_[position]; }

private:
    float Next(std::uint32_t keyHz);

    std::array<float, MaxRampSamples + 1> envelope_{};
    std::size_t rampSamples_ = 1;
    std::size_t rampPosition_ = 0;
    double phaseCycles_ = 0.0; // 0 <= phase < 1
    double cyclesPerSample_ = 0.0;
    std::uint32_t soundingHz_ = 0;
    std::uint32_t sampleRateHz_ = 8000;
    float level_ = ToneLevel;
};

} // namespace platform::live
