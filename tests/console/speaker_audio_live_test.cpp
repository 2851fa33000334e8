#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "console/platform/live/speaker_audio.h"
#include "support/temp_dir.h"

using platform::live::AudioSpeaker;

namespace {

// Points the sound library's configuration at a null output device for one test, so the
// whole stream runs on a machine without a sound card. The device takes samples as fast
// as they come, so the stream is not paced as a card would pace it.
class NullSoundDevice {
public:
    NullSoundDevice() {
        const char* system = "/usr/share/alsa/alsa.conf";
        if (!std::filesystem::exists(system)) {
            return;
        }
        std::ofstream(dir_.File("null.conf")) << "pcm.!default { type null }\n";
        if (const char* old = std::getenv("ALSA_CONFIG_PATH")) {
            saved_ = old;
        }
        ::setenv("ALSA_CONFIG_PATH", (std::string(system) + ":" + dir_.File("null.conf")).c_str(),
                 1);
        ready_ = true;
    }
    ~NullSoundDevice() {
        if (saved_) {
            ::setenv("ALSA_CONFIG_PATH", saved_->c_str(), 1);
        } else {
            ::unsetenv("ALSA_CONFIG_PATH");
        }
    }
    NullSoundDevice(const NullSoundDevice&) = delete;
    NullSoundDevice& operator=(const NullSoundDevice&) = delete;
    bool Ready() const { return ready_; }

private:
    test_support::TempDir dir_;
    std::optional<std::string> saved_;
    bool ready_ = false;
};

template <typename Condition> bool WaitFor(Condition condition) {
    for (int i = 0; i < 500 && !condition(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

} // namespace

TEST(AudioSpeakerTest, WithoutASoundCardTheBackendIsUnavailable) {
    AudioSpeaker speaker;
    std::string problem;
    if (speaker.Open(problem)) {
        speaker.Finish();
        GTEST_SKIP() << "this machine has a sound card: " << speaker.DeviceName();
    }
    EXPECT_FALSE(problem.empty());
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
    std::string problem;
    if (!speaker.Open(problem)) {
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
