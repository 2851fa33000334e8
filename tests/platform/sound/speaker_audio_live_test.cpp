/*
 * Opens the audio speaker both where no device can be had and on a null device, and judges the
 * sound by counters instead of by ear. The rendered and sounding frame counts move on as the
 * stream plays, so the tests key a tone and then poll ReadStats until the effect shows. Each test
 * skips itself when the machine does not offer the conditions it needs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sound/live/speaker_audio.h"
#include "platform/process/reason.h"
#include "support/null_sound_device.h"

using platform::live::AudioSpeaker;
using test_support::NullSoundDevice;

namespace {

// Up to 500 sleeps of 2 ms give the stream about a second. The condition is asked once more at the
// end, so a change during the last sleep still counts.
template <typename Condition> bool WaitFor(Condition condition) {
    for (int i = 0; i < 500 && !condition(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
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
    // Once the fall has played, buffers are silent again: the sounding count stops.
    std::uint64_t sounding = 0;
    // Two equal readings 5 ms apart count as silence. The last reading stays in sounding, to be
    // compared after Finish, which must add no sounding frames.
    EXPECT_TRUE(WaitFor([&] {
        const std::uint64_t before = speaker.ReadStats().soundingFrames;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sounding = speaker.ReadStats().soundingFrames;
        return sounding == before;
    }));
    EXPECT_TRUE(speaker.Finish());
    const AudioSpeaker::Stats stats = speaker.ReadStats();
    EXPECT_EQ(stats.soundingFrames, sounding);
    EXPECT_GT(stats.framesRendered, stats.soundingFrames);
    RecordProperty("outputLatencyMs", std::to_string(speaker.OutputLatencyMs()));
}
