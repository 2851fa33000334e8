/*
 * Records WAV files from a clock that the tests set by hand and checks the header, the sample
 * count and the place of each tone. The usual path is to open the writer, move the clock, key a
 * change, move the clock again, finish, and parse the file. Each change takes its position from
 * the clock at the time of the call, so the clock has to be moved before the call that it should
 * stamp. The writer also follows the clock in the background, which is why the clock is atomic and
 * why some tests wait for samples to arrive. The crash path and files that cannot be opened or
 * written are covered as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>
#include <unistd.h>

#include "platform/sound/live/speaker_wav.h"
#include "platform/process/reason.h"
#include "support/temp_dir.h"
#include "support/wav_reader.h"

using platform::live::WavSpeaker;
using test_support::ReadWav;
using test_support::WavFile;

namespace {

constexpr std::int64_t Ms = 1'000'000; // nanoseconds

// A WAV writer on a clock the test moves.
class WavSpeakerTest : public ::testing::Test {
protected:
    void Open(std::uint32_t rateHz = 22050) {
        WavSpeaker::Options options;
        options.sampleRateHz = rateHz;
        options.nanosNow = [this] { return nanos_.load(); };
        char problem[platform::ReasonSize] = "";
        // A failed assertion leaves this helper but not the test that called it, which then goes
        // on with an unopened writer.
        ASSERT_TRUE(wav_.Open(path_, options, problem, sizeof problem)) << problem;
    }
    void At(std::int64_t nanos) { nanos_.store(nanos); }
    WavFile Finish() {
        // A fatal assertion can't be used here, as it needs a function that returns void. The file
        // is parsed only after the writer has finished, so its header sizes are final.
        EXPECT_TRUE(wav_.Finish()) << wav_.Problem();
        return ReadWav(path_);
    }
    // Waits (bounded) until the writer has written at least count samples.
    bool WaitForSamples(std::uint64_t count) {
        // Up to 500 waits of 10 ms, so about five seconds of real time, since the writer works in
        // the background while the test's clock stands still. The count is read once more at the
        // end to decide the result.
        for (int i = 0; i < 500 && wav_.SamplesWritten() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return wav_.SamplesWritten() >= count;
    }

    // Members are built in this order: path_ needs dir_ to exist already.
    test_support::TempDir dir_;
    std::string path_ = dir_.File("tone.wav");
    std::atomic<std::int64_t> nanos_{1'000 * Ms}; // the clock does not start at zero
    // Declared last and so destroyed first, while the clock that its callback reads and the
    // directory that holds its file still exist.
    WavSpeaker wav_;
};

// Returns the size of the vector if there is no such sample, which callers compare against to
// recognise silence.
std::size_t FirstNonZero(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            return i;
        }
    }
    return samples.size();
}

std::size_t LastNonZero(const std::vector<std::int16_t>& samples) {
    // The index runs one above the sample it looks at, because an unsigned index could not go
    // below zero to end the loop. For silence the result is the size, as in the search from the
    // front.
    for (std::size_t i = samples.size(); i > 0; --i) {
        if (samples[i - 1] != 0) {
            return i - 1;
        }
    }
    return samples.size();
}

int ZeroCrossings(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t last) {
    int crossings = 0;
    int previous = 0;
    for (std::size_t i = first; i < last && i < samples.size(); ++i) {
        if (samples[i] == 0) {
            continue;
        }
        if (previous != 0 && (samples[i] > 0) != (previous > 0)) {
            ++crossings;
        }
        previous = samples[i];
    }
    return crossings;
}

} // namespace

TEST_F(WavSpeakerTest, HeaderDescribesSixteenBitMonoPcmAndItsSizes) {
    Open();
    // The clock starts at 1000 ms, so this is 2.5 s of recording: 2.5 * 22050 = 55125 samples of
    // two bytes each. The RIFF size leaves out its own first 8 bytes, hence 36 plus the data where
    // the whole file has 44.
    At(1'000 * Ms + 2'500 * Ms);
    const WavFile wav = Finish();
    ASSERT_TRUE(wav.read);
    EXPECT_EQ(wav.riff, "RIFF");
    EXPECT_EQ(wav.wave, "WAVE");
    EXPECT_EQ(wav.fmt, "fmt ");
    EXPECT_EQ(wav.fmtSize, 16U);
    EXPECT_EQ(wav.format, 1U);
    EXPECT_EQ(wav.channels, 1U);
    EXPECT_EQ(wav.sampleRateHz, 22050U);
    EXPECT_EQ(wav.byteRate, 44100U);
    EXPECT_EQ(wav.blockAlign, 2U);
    EXPECT_EQ(wav.bitsPerSample, 16U);
    EXPECT_EQ(wav.data, "data");
    EXPECT_EQ(wav.dataSize, 2U * 55125U);
    EXPECT_EQ(wav.riffSize, 36U + wav.dataSize);
    EXPECT_EQ(wav.fileSize, 44U + wav.dataSize);
    EXPECT_EQ(wav.samples.size(), 55125U);
    EXPECT_EQ(FirstNonZero(wav.samples), wav.samples.size()) << "nothing was keyed";
}

TEST_F(WavSpeakerTest, SampleCountIsTheElapsedTimeAtTheRate) {
    struct Row {
        const char* name;
        std::uint32_t rateHz;
        std::int64_t elapsedNanos;
        std::size_t samples;
    };
    // The count is rounded down to whole samples. 40,000 ns is 0.88 of a sample and gives 0,
    // 45,352 ns is just over one and gives 1, and 1,234,567,891 ns at 8 kHz is 9876.5 and gives
    // 9876.
    const Row rows[] = {
        {"nothing elapsed",        22050, 0,             0        },
        {"a fraction of a sample", 22050, 40'000,        0        },
        {"one sample",             22050, 45'352,        1        },
        {"a minute at 22.05 kHz",  22050, 60'000 * Ms,   1'323'000},
        {"an odd time at 8 kHz",   8000,  1'234'567'891, 9876     },
        {"at 44.1 kHz",            44100, 333 * Ms,      14685    },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::TempDir dir;
        WavSpeaker wav;
        std::atomic<std::int64_t> nanos{77 * Ms};
        WavSpeaker::Options options;
        options.sampleRateHz = row.rateHz;
        options.nanosNow = [&nanos] { return nanos.load(); };
        char problem[platform::ReasonSize] = "";
        ASSERT_TRUE(wav.Open(dir.File("x.wav"), options, problem, sizeof problem)) << problem;
        // The key is down throughout, yet the length must follow from the elapsed time alone; with
        // nothing elapsed the file holds no samples even though a tone was asked for.
        wav.ToneOn(800);
        nanos.store(77 * Ms + row.elapsedNanos);
        ASSERT_TRUE(wav.Finish());
        const WavFile read = ReadWav(dir.File("x.wav"));
        EXPECT_EQ(read.sampleRateHz, row.rateHz);
        EXPECT_EQ(read.samples.size(), row.samples);
        EXPECT_EQ(read.dataSize, 2 * row.samples);
        EXPECT_EQ(wav.SamplesWritten(), row.samples);
    }
}

TEST_F(WavSpeakerTest, ToneLiesBetweenItsTimestampsWithItsZeroCrossings) {
    Open();
    const std::int64_t start = nanos_.load();
    At(start + 100 * Ms);
    wav_.ToneOn(500);
    At(start + 600 * Ms);
    wav_.ToneOff();
    At(start + 800 * Ms);
    const WavFile wav = Finish();
    ASSERT_EQ(wav.samples.size(), 17640U);
    // The tone starts at phase zero on sample 2205, so the first sound is the next one.
    EXPECT_EQ(FirstNonZero(wav.samples), 2206U);
    // The fall takes the 88 samples of 4 ms from sample 13230.
    const std::size_t last = LastNonZero(wav.samples);
    // The end is given as a range because the last samples of the fall are so faint that they may
    // round to zero, as does a sample where the sine crosses zero.
    EXPECT_GE(last, 13230U + 80U);
    EXPECT_LE(last, 13230U + 87U);
    // Half a second of 500 Hz changes sign a thousand times a second, the ramp adds 4 ms.
    EXPECT_NEAR(ZeroCrossings(wav.samples, 2205, 13230 + 88), 502, 2);
}

TEST_F(WavSpeakerTest, ChangesLandOnTheSampleOfTheirMoment) {
    struct Row {
        const char* name;
        std::int64_t onNanos;
        std::size_t firstSound; // the tone's zero-phase sample + 1
    };
    // A change takes the sample its moment falls in, rounded down: 45,350 ns still belongs to
    // sample 0 and 45,360 ns to sample 1. The first sound comes one sample later, since the sine
    // starts at zero.
    const Row rows[] = {
        {"on a sample",            1'000 * Ms,           22051  }, // 1 s exactly
        {"just before a sample",   45'350,               1      }, // sample 0.99991
        {"just after a sample",    45'360,               2      }, // sample 1.0002
        {"late in a long silence", 3'600'000 * Ms / 100, 793'801}, // 36 s
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::TempDir dir;
        WavSpeaker wav;
        std::atomic<std::int64_t> nanos{5 * Ms};
        WavSpeaker::Options options;
        // The rate keeps its default here, and the expected positions hold for 22050 Hz.
        options.nanosNow = [&nanos] { return nanos.load(); };
        char problem[platform::ReasonSize] = "";
        ASSERT_TRUE(wav.Open(dir.File("x.wav"), options, problem, sizeof problem));
        nanos.store(5 * Ms + row.onNanos);
        wav.ToneOn(700);
        // The clock moves on 50 ms after the key goes down, so that there is sound in the file to
        // search for.
        nanos.store(5 * Ms + row.onNanos + 50 * Ms);
        ASSERT_TRUE(wav.Finish());
        const WavFile read = ReadWav(dir.File("x.wav"));
        EXPECT_EQ(FirstNonZero(read.samples), row.firstSound);
    }
}

TEST_F(WavSpeakerTest, RepeatedToneOnDoesNotRestartTheTone) {
    // The engine repeats the key-down call on every tick of an element (about 5 ms), and
    // once with a new frequency, which must wait for the next rise.
    Open();
    const std::int64_t start = nanos_.load();
    At(start + 50 * Ms);
    wav_.ToneOn(650);
    for (std::int64_t t = 55; t < 450; t += 5) {
        At(start + t * Ms);
        // The single request for 900 Hz at 300 ms comes while the tone sounds, and the next tick
        // asks for 650 Hz again before any new rise. The file must therefore show no trace of it.
        wav_.ToneOn(t == 300 ? 900 : 650);
    }
    At(start + 450 * Ms);
    wav_.ToneOff();
    At(start + 600 * Ms);
    const WavFile repeated = Finish();

    test_support::TempDir dir;
    WavSpeaker once;
    // This clock starts at the same moment as the fixture's, so both writers convert the same
    // timestamps and the two files can be compared sample by sample.
    std::atomic<std::int64_t> nanos{start};
    WavSpeaker::Options options;
    options.nanosNow = [&nanos] { return nanos.load(); };
    char problem[platform::ReasonSize] = "";
    ASSERT_TRUE(once.Open(dir.File("once.wav"), options, problem, sizeof problem));
    nanos.store(start + 50 * Ms);
    once.ToneOn(650);
    nanos.store(start + 450 * Ms);
    once.ToneOff();
    nanos.store(start + 600 * Ms);
    ASSERT_TRUE(once.Finish());
    const WavFile single = ReadWav(dir.File("once.wav"));

    ASSERT_EQ(repeated.samples.size(), single.samples.size());
    EXPECT_TRUE(repeated.samples == single.samples) << "the waveform is one unbroken tone";
    // The tone sounds for 0.4 s of key down and 4 ms of fall, with two sign changes per cycle: 2 *
    // 650 * 0.404 is about 525.
    EXPECT_NEAR(ZeroCrossings(repeated.samples, 0, repeated.samples.size()), 2 * 650 * 0.404, 2);
}

TEST_F(WavSpeakerTest, EdgesRiseAndFallWithoutJumps) {
    Open();
    const std::int64_t start = nanos_.load();
    // Dots of 35 ms at 1 kHz, keyed at moments that fall between samples.
    std::int64_t t = start + 10 * Ms + 12'345;
    for (int i = 0; i < 10; ++i) {
        At(t);
        wav_.ToneOn(1000);
        t += 35 * Ms;
        At(t);
        wav_.ToneOff();
        // The extra 777 ns moves each dot a little further against the sample grid, so the edges
        // do not all fall at the same fraction of a sample.
        t += 35 * Ms + 777;
    }
    At(t + 20 * Ms);
    const WavFile wav = Finish();
    ASSERT_FALSE(wav.samples.empty());
    int largest = 0;
    for (std::size_t i = 1; i < wav.samples.size(); ++i) {
        largest = std::max(largest, std::abs(wav.samples[i] - wav.samples[i - 1]));
    }
    // The sine's own slope at 1 kHz and 22.05 kHz is 0.285 of its level per sample, the
    // ramp adds 0.018; a cut edge would jump by up to the whole level (16384).
    const double level = 0.5 * 32767;
    // This comes to 0.303 * 16383.5, about 4963, and the 2 allows for the rounding of the two
    // neighbouring samples to whole numbers.
    EXPECT_LE(largest, static_cast<int>(level * (2 * std::numbers::pi * 1000 / 22050 + 0.018)) + 2);
    // Each dot starts softly: its first millisecond stays well below the full level.
    std::size_t from = 0;
    for (int i = 0; i < 10; ++i) {
        const std::size_t onset = FirstNonZero(wav.samples, from);
        // Keeps the reads below, which go up to onset + 699, inside the file.
        ASSERT_LT(onset + 800, wav.samples.size());
        int firstMs = 0;
        int body = 0;
        // 22 samples are 1 ms at 22050 Hz, a quarter of the ramp.
        for (std::size_t k = 0; k < 22; ++k) {
            firstMs = std::max(firstMs, std::abs(static_cast<int>(wav.samples[onset + k])));
        }
        // From 100 on the 88-sample rise is over, and up to 700 the key is still down, as a dot
        // lasts about 771 samples. The peak here is thus that of the steady tone.
        for (std::size_t k = 100; k < 700; ++k) {
            body = std::max(body, std::abs(static_cast<int>(wav.samples[onset + k])));
        }
        EXPECT_LT(firstMs, 0.2 * level) << "dot " << i;
        EXPECT_GT(body, 0.98 * level) << "dot " << i;
        // 771 + 100 samples after the onset lies beyond the fall, which takes 88, and well before
        // the next dot, which starts about 1543 samples after this one.
        from = onset + 35 * 22050 / 1000 + 100; // past this dot's fall
    }
}

TEST_F(WavSpeakerTest, FinishingTwiceAndCallsAfterwardsChangeNothing) {
    Open();
    const std::int64_t start = nanos_.load();
    At(start + 100 * Ms);
    const WavFile first = Finish();
    // The clock moves on by 400 ms and a key goes down, yet the file must keep its 2205 samples:
    // the first Finish fixed its end.
    At(start + 500 * Ms);
    wav_.ToneOn(800);
    EXPECT_TRUE(wav_.Finish());
    wav_.FinishFromSignal();
    const WavFile second = ReadWav(path_);
    EXPECT_EQ(first.samples.size(), 2205U);
    EXPECT_EQ(second.fileSize, first.fileSize);
    EXPECT_EQ(second.samples, first.samples);
    char problem[platform::ReasonSize] = "";
    EXPECT_FALSE(wav_.Open(path_, {}, problem, sizeof problem)) << "a writer records one file";
}

TEST_F(WavSpeakerTest, HeaderSizesAreKeptUpWhileRecording) {
    Open();
    const std::int64_t start = nanos_.load();
    wav_.ToneOn(600);
    At(start + 1'500 * Ms);
    // With the clock standing at 1.5 s the writer stops at 33075 samples, so the sizes read below
    // can be compared exactly.
    ASSERT_TRUE(WaitForSamples(33075));
    // The writer updates the sizes once a second of recording has passed; wait for it.
    WavFile during;
    // The samples can be counted before the header is rewritten, and until then the data size
    // reads as 0, so the file is read again until it changes.
    for (int i = 0; i < 500; ++i) {
        during = ReadWav(path_);
        if (during.dataSize != 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(during.dataSize, 2U * 33075U);
    EXPECT_EQ(during.riffSize, 36U + during.dataSize);

    // The crash path writes the sizes of what is on disk, without the writer.
    At(start + 2'000 * Ms);
    // The samples up to 2 s have to be in the file first, as the crash path does not add them.
    // Only half a second has passed since the last size update, so it is that path which brings
    // the header up to 44100 samples.
    ASSERT_TRUE(WaitForSamples(44100));
    wav_.FinishFromSignal();
    const WavFile crashed = ReadWav(path_);
    EXPECT_EQ(crashed.dataSize, crashed.fileSize - 44);
    EXPECT_EQ(crashed.dataSize, 2U * 44100U);
}

TEST(WavSpeakerOpenTest, AFileThatCannotBeCreatedIsRefusedWithItsReason) {
    test_support::TempDir dir;
    struct Row {
        const char* name;
        std::string path;
    };
    const Row rows[] = {
        {"missing directory", dir.File("no/such/dir/tone.wav")},
        {"a directory",       dir.Path()                      },
        {"empty name",        ""                              },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WavSpeaker wav;
        char problem[platform::ReasonSize] = "";
        EXPECT_FALSE(wav.Open(row.path, {}, problem, sizeof problem));
        // The reason has to name the path as the caller gave it, followed by a colon and the
        // cause.
        EXPECT_NE(std::string(problem).find(row.path + ": "), std::string::npos) << problem;
        wav.ToneOn(500); // harmless on a writer that never opened
        EXPECT_TRUE(wav.Finish());
    }
}

TEST(WavSpeakerOpenTest, AFileThatRefusesWritesIsRefusedAtOpen) {
    // The device is not present on each platform, so the test is skipped where it is missing or
    // not writable.
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    WavSpeaker wav;
    char problem[platform::ReasonSize] = "";
    // /dev/full takes the open but refuses every write, the header's first.
    EXPECT_FALSE(wav.Open("/dev/full", {}, problem, sizeof problem));
    EXPECT_NE(std::string(problem).find("/dev/full: "), std::string::npos) << problem;
}
