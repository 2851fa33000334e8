// The voice outputs with their own threads: the WAV writer places each message at the moment
// it was played and cuts it where it was stopped, and tells the end of a message that played
// to its end, from its thread; the sound card's stream plays a message in place of the tone.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sound/live/speaker_audio.h"
#include "platform/sound/live/voice_wav.h"
#include "platform/process/reason.h"
#include "platform/sound/voice.h"
#include "support/temp_dir.h"
#include "support/wav_reader.h"

namespace {

std::atomic<std::uint32_t> endedIds{0}; // the ids told, as decimal digits in order
std::atomic<int> endedCount{0};

void RecordEnd(std::uint32_t id) {
    endedIds.store(endedIds.load() * 10 + id);
    endedCount.fetch_add(1);
}

template <typename Condition> bool WaitFor(Condition condition) {
    for (int i = 0; i < 1000 && !condition(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

std::vector<std::int16_t> Ramp(std::size_t count, std::int16_t from) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(from + static_cast<std::int16_t>(i % 1000));
    }
    return samples;
}

class VoiceOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        endedIds.store(0);
        endedCount.store(0);
        platform::SetVoiceEndedRoutine(RecordEnd);
    }
    void TearDown() override { platform::ResetVoiceOutput(); }
};

TEST_F(VoiceOutputTest, TheWavWriterPlacesCutsAndEndsMessagesOnItsClock) {
    test_support::TempDir dir;
    std::atomic<std::int64_t> nowNanos{0};
    platform::live::VoiceWav wav;
    platform::live::VoiceWav::Options options;
    options.nanosNow = [&nowNanos] { return nowNanos.load(); };
    char problem[platform::ReasonSize] = "";
    ASSERT_TRUE(wav.Open(dir.File("v.wav"), options, problem, sizeof problem)) << problem;
    ASSERT_EQ(wav.SampleRateHz(), 16000U);

    const std::vector<std::int16_t> first = Ramp(800, 1);   // 50 ms
    const std::vector<std::int16_t> second = Ramp(1600, 2); // 100 ms, stopped after 10 ms
    nowNanos.store(100'000'000); // 0.1 s: sample 1600
    wav.Play(first, 7);
    nowNanos.store(200'000'000);
    ASSERT_TRUE(WaitFor([] { return endedCount.load() == 1; })) << "the end is told";
    EXPECT_EQ(endedIds.load(), 7U);
    nowNanos.store(250'000'000); // sample 4000
    wav.Play(second, 8);
    nowNanos.store(260'000'000); // sample 4160
    wav.Stop();
    nowNanos.store(300'000'000); // sample 4800
    ASSERT_TRUE(wav.Finish()) << wav.Problem();
    EXPECT_EQ(endedCount.load(), 1) << "a stopped message has no end to tell";

    const test_support::WavFile file = test_support::ReadWav(dir.File("v.wav"));
    ASSERT_TRUE(file.read);
    EXPECT_EQ(file.channels, 1);
    EXPECT_EQ(file.sampleRateHz, 16000U);
    ASSERT_EQ(file.samples.size(), 4800U) << "silence kept up to the end";
    for (std::size_t i = 0; i < file.samples.size(); ++i) {
        std::int16_t expected = 0;
        if (i >= 1600 && i < 2400) {
            expected = first[i - 1600];
        } else if (i >= 4000 && i < 4160) {
            expected = second[i - 4000];
        }
        ASSERT_EQ(file.samples[i], expected) << "sample " << i;
    }
}

TEST_F(VoiceOutputTest, AMessageReplacedBeforeItsEndIsNotTold) {
    test_support::TempDir dir;
    std::atomic<std::int64_t> nowNanos{0};
    platform::live::VoiceWav wav;
    platform::live::VoiceWav::Options options;
    options.nanosNow = [&nowNanos] { return nowNanos.load(); };
    char problem[platform::ReasonSize] = "";
    ASSERT_TRUE(wav.Open(dir.File("v.wav"), options, problem, sizeof problem)) << problem;
    const std::vector<std::int16_t> message = Ramp(1600, 5);
    wav.Play(message, 1);
    nowNanos.store(50'000'000);
    wav.Play(message, 2); // in place of the first, half-way
    nowNanos.store(200'000'000);
    ASSERT_TRUE(WaitFor([] { return endedCount.load() == 1; }));
    EXPECT_EQ(endedIds.load(), 2U);
    EXPECT_TRUE(wav.Finish());
}

TEST_F(VoiceOutputTest, TheSoundCardStreamPlaysAMessageInPlaceOfTheTone) {
    platform::live::AudioSpeaker speaker; // not opened: the callback is called by the test
    const std::vector<std::int16_t> message = {16384, -16384, 32767, -32768, 1, 2, 3, 4};
    speaker.ToneOn(700);
    speaker.PlayVoice(message, 4);
    EXPECT_TRUE(speaker.VoicePlaying());
    float out[6] = {};
    speaker.FillBuffer(out, 6, false);
    EXPECT_FLOAT_EQ(out[0], 0.5F);
    EXPECT_FLOAT_EQ(out[1], -0.5F);
    EXPECT_FLOAT_EQ(out[3], -1.0F);
    EXPECT_EQ(speaker.TakeEndedVoice(), 0U);
    speaker.FillBuffer(out, 6, false);
    EXPECT_FLOAT_EQ(out[0], 3.0F / 32768.0F);
    EXPECT_FLOAT_EQ(out[1], 4.0F / 32768.0F);
    EXPECT_FLOAT_EQ(out[2], 0.0F) << "the rest of the buffer after the message is silent";
    EXPECT_EQ(speaker.TakeEndedVoice(), 4U);
    EXPECT_EQ(speaker.TakeEndedVoice(), 0U) << "told once";
    EXPECT_FALSE(speaker.VoicePlaying());
    // The keyed tone is what the stream renders again once the message has ended (its buffers
    // count as sounding); with the key up it renders silence.
    float tone[256] = {};
    const std::uint64_t before = speaker.ReadStats().soundingFrames;
    speaker.FillBuffer(tone, 256, false);
    EXPECT_EQ(speaker.ReadStats().soundingFrames, before + 256);
}

TEST_F(VoiceOutputTest, AStoppedMessageOnTheSoundCardEndsSilentAndUntold) {
    platform::live::AudioSpeaker speaker;
    const std::vector<std::int16_t> message(100, 1000);
    speaker.PlayVoice(message, 9);
    float out[10] = {};
    speaker.FillBuffer(out, 10, false);
    speaker.StopVoice();
    speaker.FillBuffer(out, 10, false);
    for (float sample : out) {
        EXPECT_EQ(sample, 0.0F);
    }
    EXPECT_EQ(speaker.TakeEndedVoice(), 0U);
}

} // namespace
