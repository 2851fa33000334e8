// The voice messages on a real sound library stream (a null device): a message played to its
// end is told once, from the output's own thread; a stopped one is not told.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sound/live/voice_audio.h"
#include "platform/process/reason.h"
#include "platform/sound/voice.h"
#include "support/null_sound_device.h"

namespace {

// Written from the output's thread and read by the test's, hence atomic; the id is stored before
// the count rises, so whoever sees the new count also sees its id.
std::atomic<std::uint32_t> lastEnded{0};
std::atomic<int> ends{0};

void RecordEnd(std::uint32_t id) {
    lastEnded.store(id);
    ends.fetch_add(1);
}

// Gives up after 1000 sleeps of 2 ms, about two seconds, then checks once more so that a late
// success still counts.
template <typename Condition> bool WaitFor(Condition condition) {
    for (int i = 0; i < 1000 && !condition(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

TEST(AudioVoiceTest, AMessageOnItsOwnStreamEndsAndIsToldOnce) {
    test_support::NullSoundDevice device;
    if (!device.Ready()) {
        GTEST_SKIP() << "no sound library configuration to add a null device to";
    }
    lastEnded.store(0);
    ends.store(0);
    platform::SetVoiceEndedRoutine(RecordEnd);
    platform::live::AudioVoice voice;
    char problem[platform::ReasonSize] = "";
    if (!voice.Open(nullptr, problem, sizeof problem)) {
        // The skip below returns from the test, so the reset at its end would not be reached.
        platform::ResetVoiceOutput();
        GTEST_SKIP() << "no stream on the null device: " << problem;
    }
    ASSERT_GT(voice.SampleRateHz(), 0U);
    // At 48000 Hz, for example, this is 4800 samples.
    const std::vector<std::int16_t> message(voice.SampleRateHz() / 10, 1000); // 0.1 s

    voice.Play(message, 5);
    voice.Stop();
    voice.Play(message, 6);
    EXPECT_TRUE(WaitFor([] { return ends.load() > 0; })) << "the end is told";
    // Leaves time for a wrong second end to arrive; checking at once could miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ends.load(), 1);
    EXPECT_EQ(lastEnded.load(), 6U) << "the stopped message has no end";

    voice.Play(message, 7);
    // The count is not reset between messages, so the second end told makes it 2.
    EXPECT_TRUE(WaitFor([] { return ends.load() == 2; })) << "the watcher wakes for a new one";
    EXPECT_EQ(lastEnded.load(), 7U);
    EXPECT_TRUE(voice.Finish());
    platform::ResetVoiceOutput();
}

} // namespace
