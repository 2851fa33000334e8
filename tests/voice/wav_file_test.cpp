// The voice messages' WAV files: which files are played, and their samples in one channel at
// the output's rate.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "voice/wav_file.h"
#include "voice/wav_bytes.h"

namespace {

using voice_test::Format;
using voice_test::WavBytes;
using voice_test::WavLayout;

// The span only points into the string, which has to outlive it. A temporary from WavBytes works
// inside one call expression, because it lives until that full expression ends.
std::span<const std::uint8_t> Bytes(const std::string& file) {
    return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

// ReadWavFormat comes first because the format it fills gives ConvertedLength the size of the
// buffer that ConvertWav then writes. EXPECT is used since gtest's ASSERT macros need a function
// returning void.
std::vector<std::int16_t> Convert(const std::string& file, std::uint32_t outRate) {
    voice::WavFormat format;
    EXPECT_EQ(voice::ReadWavFormat(Bytes(file), format), nullptr);
    std::vector<std::int16_t> out(voice::ConvertedLength(format, outRate));
    voice::ConvertWav(Bytes(file), format, outRate, out);
    return out;
}

TEST(WavFileTest, FilesThatArePlayedAndThoseThatAreNot) {
    // Four samples make 4 frames in mono but 2 in stereo, hence the differing frame counts below.
    const std::vector<std::int16_t> four = {1, 2, 3, 4};
    // An odd-sized chunk before the samples is padded to an even size.
    std::string list = "LIST";
    // The size field says 3 while 4 bytes follow. A reader that skipped just 3 would look for the
    // next chunk's header one byte early.
    voice_test::PutLe(list, 3, 4);
    // The explicit length keeps the NUL pad byte, which would otherwise end the literal.
    list += std::string("abc\0", 4);
    struct Row {
        const char* name;
        WavLayout layout;
        const char* problem; // nullptr: played
        std::size_t frames;
    };
    // The cut-off recording claims 1000 data bytes but holds 8, and is expected to play the 8 / 2
    // = 4 frames present. The A-law row is 8-bit too, so its expected reason requires the format
    // tag to be judged before the sample size.
    const Row rows[] = {
        {"mono 16 kHz", {}, nullptr, 4},
        {"stereo 44.1 kHz", Format(1, 2, 44100), nullptr, 2},
        {"extensible PCM", Format(0xFFFE, 1, 48000), nullptr, 4},
        {"8 kHz, the lowest rate", Format(1, 1, 8000), nullptr, 4},
        {"192 kHz, the highest", Format(1, 1, 192000), nullptr, 4},
        {"a padded chunk before the samples", {1, 1, 16000, 16, list, false, 0}, nullptr, 4},
        {"a cut-off recording", {1, 1, 16000, 16, "", false, 1000}, nullptr, 4},
        {"24-bit", Format(1, 1, 16000, 24), nullptr, 4},
        {"32-bit", Format(1, 2, 16000, 32), nullptr, 2},
        {"32-bit floating point", Format(3, 1, 16000, 32), nullptr, 4},
        {"8-bit", Format(1, 1, 16000, 8), "8-bit samples (16, 24, 32-bit or float taken)", 0},
        {"12-bit", Format(1, 1, 16000, 12), "samples not of 16, 24 or 32 bits", 0},
        {"64-bit floating point", Format(3, 1, 16000, 64), "floating point not of 32 bits", 0},
        {"A-law", Format(6, 1, 8000, 8), "neither PCM nor floating point", 0},
        {"three channels", Format(1, 3, 16000), "not mono or stereo", 0},
        {"4 kHz", Format(1, 1, 4000), "sample rate out of range", 0},
        {"samples before the format", {1, 1, 16000, 16, "", true, 0},
         "no format before the samples", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        voice::WavFormat format;
        const voice::WavRefusal* refusal =
            voice::ReadWavFormat(Bytes(WavBytes(row.layout, four)), format);
        const char* problem = refusal != nullptr ? refusal->english : nullptr;
        if (row.problem == nullptr) {
            // The message is streamed only when the check fails, and problem is then not null.
            EXPECT_EQ(problem, nullptr) << problem;
            EXPECT_EQ(format.frames, row.frames);
            EXPECT_EQ(format.channels, row.layout.channels);
            EXPECT_EQ(format.sampleRateHz, row.layout.rateHz);
        } else {
            // A null here ends the whole test, so the text comparison never gets a null pointer.
            ASSERT_NE(problem, nullptr);
            EXPECT_STREQ(problem, row.problem);
        }
    }
}

// The English reason of a refusal, or "" for a file that plays.
std::string Refusal(const std::string& file) {
    voice::WavFormat format;
    const voice::WavRefusal* refusal = voice::ReadWavFormat(Bytes(file), format);
    return refusal != nullptr ? refusal->english : "";
}

TEST(WavFileTest, NoWavNoSamplesNoFormat) {
    EXPECT_EQ(Refusal("RIFX0000WAVE"), "not a WAV file");
    EXPECT_EQ(Refusal(""), "not a WAV file");
    EXPECT_EQ(Refusal(WavBytes({}, {})), "no samples");
    std::string onlyHeader = "RIFF";
    // The RIFF size of 4 counts just the "WAVE" tag, so the header is complete and no chunk
    // follows.
    voice_test::PutLe(onlyHeader, 4, 4);
    onlyHeader += "WAVE";
    EXPECT_EQ(Refusal(onlyHeader), "no format chunk");
}

TEST(WavFileTest, EverySampleSizeGivesTheSame16BitSamples) {
    // -32768 is left out because it does not survive the float form: WavBytes divides by 32767,
    // giving slightly below -1.0, which is clamped to -32767.
    const std::vector<std::int16_t> samples = {0, 32767, -32767, 5, -5, 1234, -1};
    struct Row {
        const char* name;
        WavLayout layout;
    };
    WavLayout extensibleFloat = Format(0xFFFE, 1, 16000, 32);
    // With this tag WavBytes writes floats; the default of 1 would give 32-bit integers.
    extensibleFloat.subFormat = 3;
    const Row rows[] = {
        {"16-bit", Format(1, 1, 16000, 16)},
        {"24-bit, the low byte dropped", Format(1, 1, 16000, 24)},
        {"32-bit, the low half dropped", Format(1, 1, 16000, 32)},
        {"32-bit floating point", Format(3, 1, 16000, 32)},
        {"extensible 24-bit", Format(0xFFFE, 1, 16000, 24)},
        {"extensible floating point", extensibleFloat},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // In 24 bits -1 is stored as FFFF7F, or -129. Dropping the low byte gives -1 again,
        // whereas dividing by 256 toward zero would give 0.
        EXPECT_EQ(Convert(WavBytes(row.layout, samples), 16000), samples);
    }
}

TEST(WavFileTest, FloatingPointBeyondFullScaleIsClamped) {
    std::string file = WavBytes(Format(3, 1, 16000, 32), {0, 0, 0});
    // The three samples: 2.0, -3.5 and a NaN, written over the zeros.
    const float values[] = {2.0F, -3.5F, __builtin_nanf("")};
    // The samples are the last 12 bytes of the file, so overwriting them leaves the headers and
    // sizes valid.
    std::memcpy(file.data() + file.size() - sizeof values, values, sizeof values);
    EXPECT_EQ(Convert(file, 16000), (std::vector<std::int16_t>{32767, -32767, 0}));
}

TEST(WavFileTest, TheOutputsRateIsCopiedSampleForSample) {
    // Unlike the float case, -32768 must come through unchanged here.
    const std::vector<std::int16_t> samples = {0, 32767, -32768, 5, -5, 1234};
    EXPECT_EQ(Convert(WavBytes({}, samples), 16000), samples);
}

TEST(WavFileTest, StereoIsTheAverageOfItsChannels) {
    // Frames (left, right): (1000, 3000), (-3, 0), (32767, 32767), (-32768, -32768).
    const std::vector<std::int16_t> stereo = {1000, 3000, -3, 0, 32767, 32767, -32768, -32768};
    // (-3 + 0) / 2 is rounded toward zero to -1, where an arithmetic shift would give -2. The sum
    // 32767 + 32767 needs more than 16 bits.
    const std::vector<std::int16_t> expected = {2000, -1, 32767, -32768};
    EXPECT_EQ(Convert(WavBytes(Format(1, 2, 16000), stereo), 16000), expected);
}

// The lengths follow frames × output rate / file rate: 3 × 16000 / 8000 = 6 and 9 × 16000 / 48000
// = 3. Going down, samples are picked and not averaged: averaging each three would give 11, 21,
// 31.
TEST(WavFileTest, OtherRatesKeepTheLengthAndInterpolate) {
    // 8 kHz to 16 kHz: every input sample, and the midpoint after it (the last repeated).
    EXPECT_EQ(Convert(WavBytes(Format(1, 1, 8000), {0, 100, -100}), 16000),
              (std::vector<std::int16_t>{0, 50, 100, 0, -100, -100}));
    // 48 kHz to 16 kHz: every third sample.
    EXPECT_EQ(Convert(WavBytes(Format(1, 1, 48000), {10, 11, 12, 20, 21, 22, 30, 31, 32}),
                      16000),
              (std::vector<std::int16_t>{10, 20, 30}));
    // A second at 44.1 kHz in stereo is a second at the output's rate.
    const std::vector<std::int16_t> second(2 * 44100, 7);
    voice::WavFormat format;
    // The temporary file is gone after this statement; the length checks need only the format.
    ASSERT_EQ(voice::ReadWavFormat(Bytes(WavBytes(Format(1, 2, 44100), second)), format), nullptr);
    EXPECT_EQ(voice::ConvertedLength(format, 16000), 16000u);
    EXPECT_EQ(voice::ConvertedLength(format, 48000), 48000u);
    EXPECT_EQ(voice::ConvertedLength(format, 22050), 22050u);
}

} // namespace
