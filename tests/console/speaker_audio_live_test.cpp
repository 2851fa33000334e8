#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console/platform/live/speaker_audio.h"
#include "console/platform/reason.h"
#include "support/null_sound_device.h"

using platform::live::AudioSpeaker;
using test_support::NullSoundDevice;

namespace {

// True as soon as the condition holds (it is not asked again), false after about a second.
template <typename Condition> bool WaitFor(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace

TEST(AudioSpeakerTest, WithoutASoundCardTheBackendIsUnavailable) {
    AudioSpeaker speaker;
    char problem[platform::ReasonSize] = "";
    if (speaker.Open(problem, sizeof problem)) {
        speaker.Finish();
        GTEST_SKIP() << "this machine has a sound card: " << speaker.DeviceName();
    }
    EXPECT_NE(problem[0], '\0');
    speaker.ToneOn(700); // harmless without a stream
    speaker.ToneOff();
    EXPECT_TRUE(speaker.Finish());
    EXPECT_EQ(speaker.ReadStats().framesRendered, 0U);
}

TEST(AudioSpeakerTest, TheStreamRendersTheToneTheKeyAsks) {
    NullSoundDevice device;
    if (!device.Ready()) {
        GTEST_SKIP() << "no sound library configuration to add a null device to";
    }
    AudioSpeaker speaker;
    char problem[platform::ReasonSize] = "";
    if (!speaker.Open(problem, sizeof problem)) {
        GTEST_SKIP() << "no stream on the null device: " << problem;
    }
    EXPECT_GT(speaker.SampleRateHz(), 0U);
    EXPECT_GT(speaker.OutputLatencyMs(), 0.0);
    EXPECT_TRUE(WaitFor([&] { return speaker.ReadStats().framesRendered > 0; }));
    EXPECT_EQ(speaker.ReadStats().soundingFrames, 0U) << "the stream starts silent";

    speaker.ToneOn(700);
    EXPECT_TRUE(WaitFor([&] { return speaker.ReadStats().soundingFrames > 0; }));
    speaker.ToneOff();
    // Once the fall has played, buffers are silent again: the sounding count stays while the
    // stream renders two more buffers (the device renders in bursts, so a pause of a fixed
    // time may fall between two buffers of the fall).
    std::uint64_t sounding = 0;
    bool silent = false;
    for (int i = 0; i < 100 && !silent; ++i) {
        const AudioSpeaker::Stats before = speaker.ReadStats();
        for (int buffer = 0; buffer < 2; ++buffer) {
            const std::uint64_t rendered = speaker.ReadStats().framesRendered;
            ASSERT_TRUE(WaitFor([&] { return speaker.ReadStats().framesRendered > rendered; }))
                << "the stream stopped rendering";
        }
        sounding = speaker.ReadStats().soundingFrames;
        silent = sounding == before.soundingFrames;
    }
    EXPECT_TRUE(silent) << "the tone did not end after ToneOff";
    EXPECT_TRUE(speaker.Finish());
    const AudioSpeaker::Stats stats = speaker.ReadStats();
    EXPECT_EQ(stats.soundingFrames, sounding);
    EXPECT_GT(stats.framesRendered, stats.soundingFrames);
    RecordProperty("outputLatencyMs", std::to_string(speaker.OutputLatencyMs()));
}
