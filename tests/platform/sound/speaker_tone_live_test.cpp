/*
 * Checks the samples a tone shaper renders for scripted key-down and key-up stretches. Each test
 * resets a shaper to a sample rate, renders its stretches back to back into one buffer, and then
 * measures that buffer: its envelope, largest step, sign changes or exact values. The shaper
 * carries ramp and pitch from one Render call to the next, so the order of the stretches matters
 * and a fresh shaper is used wherever two waveforms are compared. At 22050 Hz the ramp is 88
 * samples, which many of the sample positions below build on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sound/live/speaker_tone.h"

using platform::live::ToneShaper;

namespace {

// One stretch of keying: the key at keyHz (0 = up) for a number of samples.
struct Stretch {
    std::uint32_t keyHz;
    std::size_t samples;
};

std::vector<float> RenderAll(ToneShaper& shaper, const std::vector<Stretch>& stretches) {
    std::vector<float> out;
    for (const Stretch& stretch : stretches) {
        // The write position is an index, and the pointer is taken after the resize, because
        // growing the vector may move its storage.
        const std::size_t at = out.size();
        out.resize(at + stretch.samples);
        shaper.Render(stretch.keyHz, out.data() + at, stretch.samples);
    }
    return out;
}

// Sign changes between samples first and last (exclusive), zeros skipped.
int ZeroCrossings(const std::vector<float>& samples, std::size_t first, std::size_t last) {
    int crossings = 0;
    // Zero means that no sound has been seen yet, so the first nonzero sample is not counted as a
    // change. The run 0.2, 0, -0.1 counts as one crossing.
    float previous = 0.0F;
    for (std::size_t i = first; i < last; ++i) {
        if (samples[i] == 0.0F) {
            continue;
        }
        if (previous != 0.0F && (samples[i] > 0) != (previous > 0)) {
            ++crossings;
        }
        previous = samples[i];
    }
    return crossings;
}

float LargestStep(const std::vector<float>& samples) {
    float largest = 0.0F;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
    }
    return largest;
}

} // namespace

TEST(ToneShaperTest, RampLengthAndEnvelopeFollowTheSampleRate) {
    struct Row {
        const char* name;
        std::uint32_t rateHz;
        std::size_t rampSamples;
    };
    // The ramp is 4 ms, rounded down to whole samples: 22050 * 0.004 = 88.2 gives 88. At 1 MHz it
    // would be 4000 samples, so the upper limit applies instead.
    const Row rows[] = {
        {"8 kHz",                   8000,      32                        },
        {"22.05 kHz",               22050,     88                        },
        {"48 kHz",                  48000,     192                       },
        {"cut at the longest ramp", 1'000'000, ToneShaper::MaxRampSamples},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ToneShaper shaper;
        shaper.Reset(row.rateHz);
        EXPECT_EQ(shaper.RampSamples(), row.rampSamples);
        EXPECT_FLOAT_EQ(shaper.Envelope(0), 0.0F);
        EXPECT_NEAR(shaper.Envelope(row.rampSamples / 2), 0.5F, 0.01F);
        EXPECT_FLOAT_EQ(shaper.Envelope(row.rampSamples), 1.0F);
        EXPECT_TRUE(shaper.Silent());
    }
}

TEST(ToneShaperTest, RiseAndFallStayUnderTheRaisedCosine) {
    constexpr std::uint32_t rate = 22050;
    ToneShaper shaper;
    shaper.Reset(rate);
    const std::size_t ramp = shaper.RampSamples();
    const float level = shaper.Level();
    const std::vector<float> out = RenderAll(shaper, {
                                                         {0,   100 },
                                                         {600, 2000},
                                                         {0,   400 }
    });

    for (std::size_t i = 0; i < 100; ++i) {
        ASSERT_EQ(out[i], 0.0F) << "sample " << i;
    }
    // The rise: sample 100 + k has ramp position k + 1.
    for (std::size_t k = 0; k < ramp; ++k) {
        ASSERT_LE(std::fabs(out[100 + k]), level * shaper.Envelope(k + 1) + 1e-6F) << k;
    }
    EXPECT_EQ(out[100], 0.0F) << "a tone starts at phase zero";
    float quarter = 0.0F;
    // A quarter of the ramp is 22 samples, about 1 ms. The raised cosine has then reached (1 -
    // cos(pi / 4)) / 2 = 0.146, just under the limit of 0.16.
    for (std::size_t k = 0; k < ramp / 4; ++k) {
        quarter = std::max(quarter, std::fabs(out[100 + k]));
    }
    EXPECT_LT(quarter, 0.16F * level) << "the first millisecond stays quiet";
    float full = 0.0F;
    // The rise ends at sample 188 and the key goes up at 2100. The 600 Hz sine runs through some
    // 52 cycles between them, enough for a sample to land close to its peak.
    for (std::size_t i = 100 + ramp; i < 2100; ++i) {
        full = std::max(full, std::fabs(out[i]));
    }
    EXPECT_NEAR(full, level, 0.01F);
    // The fall: sample 2100 + k has ramp position ramp - 1 - k; silence from the ramp's end.
    for (std::size_t k = 0; k < ramp; ++k) {
        ASSERT_LE(std::fabs(out[2100 + k]), level * shaper.Envelope(ramp - 1 - k) + 1e-6F) << k;
    }
    // The last sample of the fall already has ramp position 0, so exact silence begins at 2100 +
    // 87 and not one sample later.
    for (std::size_t i = 2100 + ramp - 1; i < out.size(); ++i) {
        ASSERT_EQ(out[i], 0.0F) << "sample " << i;
    }
    EXPECT_TRUE(shaper.Silent());
}

TEST(ToneShaperTest, NoSampleJumpsFurtherThanTheSineAndTheRampAllow) {
    struct Row {
        const char* name;
        std::vector<Stretch> keying;
    };
    // Key changes at every kind of moment: mid-cycle, during a rise, during a fall.
    const Row rows[] = {
        {"dots",                     {{0, 50}, {700, 1323}, {0, 1323}, {700, 1323}, {0, 1323}}},
        {"key up during the rise",   {{900, 30}, {0, 400}}                                    },
        {"key down during the fall", {{900, 1000}, {0, 40}, {900, 500}, {0, 300}}             },
        {"one-sample flicker",       {{500, 1}, {0, 1}, {500, 1}, {0, 200}}                   },
    };
    constexpr std::uint32_t rate = 22050;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ToneShaper shaper;
        shaper.Reset(rate);
        const std::vector<float> out = RenderAll(shaper, row.keying);
        const double ramp = static_cast<double>(shaper.RampSamples());
        // |d(env * sin)| <= env' + sin' per sample, with env' at most pi / (2 ramp).
        const double bound =
            shaper.Level() * (2.0 * std::numbers::pi * 900 / rate + std::numbers::pi / (2 * ramp));
        EXPECT_LE(LargestStep(out), bound + 1e-6);
        // Each row ends with at least 200 samples of key up, more than the 88 of the fall, so the
        // last sample has to be exactly zero.
        EXPECT_EQ(out.back(), 0.0F);
    }
}

TEST(ToneShaperTest, BlockSizesDoNotChangeTheWaveform) {
    ToneShaper whole;
    whole.Reset(22050);
    const std::vector<float> once = RenderAll(whole, {
                                                         {0,   37  },
                                                         {550, 4000},
                                                         {0,   500 }
    });

    ToneShaper pieces;
    pieces.Reset(22050);
    std::vector<Stretch> split = {
        {0, 37}
    };
    // The block sizes run 1, 14, 27 and so on up to 105, then 21, 34 and onwards, so the cuts fall
    // at changing points of the ramp and the cycle. The min trims the last block to keep the total
    // at 4000.
    for (std::size_t done = 0, size = 1; done < 4000; done += size, size = size % 97 + 13) {
        split.push_back({550, std::min<std::size_t>(size, 4000 - done)});
    }
    split.push_back({0, 500});
    // The floats are compared exactly: a block boundary may not alter even the rounding of a
    // sample.
    EXPECT_EQ(RenderAll(pieces, split), once);
}

TEST(ToneShaperTest, ANewFrequencyWaitsForTheNextRise) {
    constexpr std::uint32_t rate = 22050;
    ToneShaper changed;
    changed.Reset(rate);
    // 500 Hz for 0.2 s, then 1000 Hz asked while it sounds, then a gap and another tone.
    const std::vector<float> out =
        RenderAll(changed, {
                               {500,  4410},
                               {1000, 4410},
                               {0,    441 },
                               {1000, 4410},
                               {0,    441 }
    });
    ToneShaper steady;
    steady.Reset(rate);
    const std::vector<float> reference = RenderAll(steady, {
                                                               {500, 8820},
                                                               {0,   441 }
    });
    // The reference holds 9261 samples, the shorter of the two buffers, so the comparison covers
    // the 500 Hz tone and its whole fall and stops where the second tone begins.
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), out.begin()))
        << "the sounding tone keeps its pitch";
    EXPECT_EQ(changed.SoundingHz(), 1000U);
    // The second tone: 0.2 s at 1000 Hz has about 400 sign changes.
    EXPECT_NEAR(ZeroCrossings(out, 9261, 9261 + 4410), 400, 2);
    // 0.4 s at 500 Hz is 200 cycles with two sign changes each, so 400. Had the pitch changed at
    // sample 4410, there would be about 600.
    EXPECT_NEAR(ZeroCrossings(out, 0, 8820), 8820 / 22050.0 * 1000, 2);
}

TEST(ToneShaperTest, KeyDownDuringTheFallRisesAgainAtTheSamePitch) {
    ToneShaper shaper;
    shaper.Reset(22050);
    // The key is up for 20 samples, less than the 88 of the fall, so the shaper is not yet silent
    // when 900 Hz is asked for and goes on at 700 Hz.
    const std::vector<float> out = RenderAll(shaper, {
                                                         {700, 1000},
                                                         {0,   20  },
                                                         {900, 1000}
    });
    EXPECT_EQ(shaper.SoundingHz(), 700U);
    EXPECT_FALSE(shaper.Silent());
    float peak = 0.0F;
    for (std::size_t i = 1100; i < out.size(); ++i) {
        peak = std::max(peak, std::fabs(out[i]));
    }
    EXPECT_NEAR(peak, shaper.Level(), 0.01F);
}

TEST(ToneShaperTest, SixteenBitSamplesAreTheScaledFloats) {
    ToneShaper asFloat;
    asFloat.Reset(8000);
    ToneShaper asInt;
    asInt.Reset(8000);
    std::vector<float> f(800);
    std::vector<std::int16_t> s(800);
    asFloat.Render(440, f.data(), f.size());
    asInt.Render(440, s.data(), s.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        ASSERT_EQ(s[i], static_cast<std::int16_t>(std::lround(f[i] * 32767.0F))) << i;
    }
    // Guards against a comparison of silence with silence: the peak must come close to half of
    // full scale, about 16383.
    EXPECT_GT(*std::max_element(s.begin(), s.end()), 16000);
}
