// The WAV writer on the real clock, called from two threads at once as the tick thread and
// the foreground call it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/sound/live/speaker_wav.h"
#include "platform/process/reason.h"
#include "support/temp_dir.h"
#include "support/wav_reader.h"

using platform::live::WavSpeaker;

namespace {

std::int64_t SteadyNanos() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::uint64_t SampleAt(std::int64_t nanos, std::uint64_t rateHz) {
    return static_cast<std::uint64_t>(nanos) * rateHz / 1'000'000'000U;
}

// The writer's own clock, with the moment of its first reading (the open) kept.
struct RecordedClock {
    std::atomic<std::int64_t> first{-1};
    std::int64_t Read() {
        const std::int64_t now = SteadyNanos();
        std::int64_t unset = -1;
        first.compare_exchange_strong(unset, now);
        return now;
    }
};

} // namespace

TEST(WavSpeakerThreadTest, EachChangeLandsBetweenTheMomentsAroundItsCall) {
    test_support::TempDir dir;
    RecordedClock clock;
    WavSpeaker wav;
    WavSpeaker::Options options;
    options.nanosNow = [&clock] { return clock.Read(); };
    char problem[platform::ReasonSize] = "";
    ASSERT_TRUE(wav.Open(dir.File("t.wav"), options, problem, sizeof problem)) << problem;
    const std::int64_t start = clock.first.load();

    // Elements of 20 to 60 ms, stamped before and after each change.
    struct Stamp {
        std::int64_t before, after;
        bool on;
    };
    std::vector<Stamp> stamps;
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 4 * i));
        const bool on = i % 2 == 0;
        const std::int64_t before = SteadyNanos() - start;
        if (on) {
            wav.ToneOn(1000);
        } else {
            wav.ToneOff();
        }
        stamps.push_back({before, SteadyNanos() - start, on});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::int64_t beforeFinish = SteadyNanos() - start;
    ASSERT_TRUE(wav.Finish()) << wav.Problem();
    const std::int64_t afterFinish = SteadyNanos() - start;

    const test_support::WavFile read = test_support::ReadWav(dir.File("t.wav"));
    EXPECT_GE(read.samples.size(), SampleAt(beforeFinish, 22050));
    EXPECT_LE(read.samples.size(), SampleAt(afterFinish, 22050));

    // A tone starts on its change's sample at phase zero, so its first sound is the next
    // sample; the search for it starts where the fall of the tone before has ended.
    std::size_t from = 0;
    for (const Stamp& stamp : stamps) {
        if (!stamp.on) {
            from = SampleAt(stamp.after, 22050) + 88;
            continue;
        }
        std::size_t first = from;
        while (first < read.samples.size() && read.samples[first] == 0) {
            ++first;
        }
        ASSERT_LT(first, read.samples.size());
        EXPECT_GE(first - 1, SampleAt(stamp.before, 22050));
        EXPECT_LE(first - 1, SampleAt(stamp.after, 22050));
    }
}

TEST(WavSpeakerThreadTest, TickThreadAndForegroundMayCallAtOnce) {
    test_support::TempDir dir;
    WavSpeaker wav;
    WavSpeaker::Options options;
    options.writeIntervalMs = 2; // let the writer take the queue often, amid the calls
    char problem[platform::ReasonSize] = "";
    const std::int64_t beforeOpen = SteadyNanos();
    ASSERT_TRUE(wav.Open(dir.File("t.wav"), options, problem, sizeof problem)) << problem;
    const std::int64_t afterOpen = SteadyNanos();

    std::atomic<bool> stop{false};
    std::thread ticks([&] {
        // Key down on every tick of an element, up at its end.
        for (int element = 0; !stop.load(); ++element) {
            for (int tick = 0; tick < 8; ++tick) {
                wav.ToneOn(700);
            }
            wav.ToneOff();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    for (int i = 0; i < 200; ++i) {
        wav.ToneOn(300); // the warning beep
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        wav.ToneOff();
    }
    stop.store(true);
    ticks.join();
    const std::int64_t beforeFinish = SteadyNanos();
    ASSERT_TRUE(wav.Finish()) << wav.Problem();
    const std::int64_t afterFinish = SteadyNanos();

    EXPECT_EQ(wav.DroppedChanges(), 0U);
    const test_support::WavFile read = test_support::ReadWav(dir.File("t.wav"));
    EXPECT_EQ(read.dataSize, 2 * read.samples.size());
    EXPECT_GE(read.samples.size(), SampleAt(beforeFinish - afterOpen, 22050));
    EXPECT_LE(read.samples.size(), SampleAt(afterFinish - beforeOpen, 22050) + 1);
    EXPECT_NE(std::count_if(read.samples.begin(), read.samples.end(),
                            [](std::int16_t s) { return s != 0; }),
              0);
}
