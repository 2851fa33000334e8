// The WAV writer's recording of hand-made Morse keying, decoded back to text by an
// independent decoder (tests/e2e/morse_decode.sh).

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/wait.h>

#include "platform/sound/live/speaker_wav.h"
#include "platform/process/reason.h"
#include "support/temp_dir.h"

using platform::live::WavSpeaker;

namespace {

constexpr std::int64_t Ms = 1'000'000;        // nanoseconds
// 5957 / 1193182 s is 4.9925326 ms, rounded here to a whole nanosecond.
constexpr std::int64_t TickNanos = 4'992'533; // 5957 / 1193182 s

// Knows capitals, digits and the slash; anything else gives null, lower case included. A space
// gives null too, so Key deals with it before asking.
const char* MorseOf(char c) {
    static const std::array<const char*, 26> letters = {
        ".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
        ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
        "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
    static const std::array<const char*, 10> digits = {"-----", ".----", "..---", "...--", "....-",
                                                       ".....", "-....", "--...", "---..", "----."};
    if (c >= 'A' && c <= 'Z') {
        return letters[static_cast<std::size_t>(c - 'A')];
    }
    if (c >= '0' && c <= '9') {
        return digits[static_cast<std::size_t>(c - '0')];
    }
    if (c == '/') {
        return "-..-.";
    }
    return nullptr;
}

// Keys the text into the writer on its clock as the engine would: key down repeated on
// every tick of an element, standard Morse proportions of the dot.
void Key(WavSpeaker& wav, std::atomic<std::int64_t>& clock, std::string_view text,
         std::int64_t dotNanos, std::uint16_t toneHz) {
    // No real time passes: a wait only adds to the counter that the writer reads as its clock, so
    // seconds of keying are recorded at once.
    auto wait = [&clock](std::int64_t nanos) { clock.fetch_add(nanos); };
    wait(300 * Ms);
    for (char c : text) {
        if (c == ' ') {
            wait(4 * dotNanos); // with the 3 after the character before: 7
            continue;
        }
        const char* code = MorseOf(c);
        // A failed check leaves only this function; the calling test carries on with what was
        // keyed so far.
        ASSERT_NE(code, nullptr) << c;
        for (const char* element = code; *element != '\0'; ++element) {
            const std::int64_t length = (*element == '.' ? 1 : 3) * dotNanos;
            const std::int64_t end = clock.load() + length;
            while (clock.load() < end) {
                wav.ToneOn(toneHz);
                // The last step is cut short so that the element ends exactly on time. A 60 ms dot
                // takes 12 whole ticks, 59,910,396 ns, and then a step of 89,604 ns.
                wait(std::min(TickNanos, end - clock.load()));
            }
            wav.ToneOff();
            wait(dotNanos);
        }
        // One dot of silence already followed the last element, so two more make the three that
        // part characters.
        wait(2 * dotNanos);
    }
    wait(300 * Ms);
}

std::filesystem::path DecodeScript() {
    return std::filesystem::path(TALMIR_SOURCE_ROOT) / "tests" / "e2e" / "morse_decode.sh";
}

bool HaveDecoder() {
    // The shell's status is 0 only when both programs are found; their paths are thrown away.
    return std::system("command -v sox >/dev/null 2>&1 && "
                       "command -v multimon-ng >/dev/null 2>&1") == 0;
}

// Runs the decoder; the exit status and what it printed.
int Decode(const std::string& wavPath, const std::string& expected, int dotMs,
           std::string& decoded) {
    // The quotes keep a text with spaces, such as "TEST 73", in one argument. Error output is
    // joined to the normal output, so a failure message shows what went wrong.
    const std::string command = "bash '" + DecodeScript().string() + "' '" + wavPath + "' '" +
                                expected + "' " + std::to_string(dotMs) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        decoded += buffer;
    }
    const int status = ::pclose(pipe);
    // A decoder ended by a signal gives -1, as does a pipe that could not be opened, so neither is
    // mistaken for the script's own 0 or 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(MorseDecodeTest, RecordedKeyingDecodesToItsText) {
    if (!HaveDecoder()) {
        GTEST_SKIP() << "sox and multimon-ng are needed to decode";
    }
    ASSERT_TRUE(std::filesystem::exists(DecodeScript())) << DecodeScript();
    struct Row {
        const char* name;
        const char* text;
        int dotMs;
        std::uint16_t toneHz;
    };
    // The dot follows from the speed as 1200 / wpm in milliseconds: 20 wpm gives 60, 24 gives 50,
    // 30 gives 40, and 34 gives about 35.
    const Row rows[] = {
        {"20 wpm",                           "TEST",           60, 600},
        {"24 wpm call and report",           "SP5ABC 599 001", 50, 800},
        {"30 wpm",                           "CQ TEST SQ9XYZ", 40, 700},
        {"34 wpm, the fastest that decodes", "TEST 73",        35, 900},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::TempDir dir;
        const std::string path = dir.File("morse.wav");
        // Declared before the writer, which reads it through nanosNow, so it outlives the writer.
        // It starts at 123 ms, so the recording must not count on a clock that begins at zero.
        std::atomic<std::int64_t> clock{123 * Ms};
        WavSpeaker wav;
        WavSpeaker::Options options;
        options.nanosNow = [&clock] { return clock.load(); };
        char problem[platform::ReasonSize] = "";
        ASSERT_TRUE(wav.Open(path, options, problem, sizeof problem)) << problem;
        Key(wav, clock, row.text, row.dotMs * Ms, row.toneHz);
        // The recording must be finished before the decoder, a separate process, reads the file.
        ASSERT_TRUE(wav.Finish()) << wav.Problem();
        std::string decoded;
        EXPECT_EQ(Decode(path, row.text, row.dotMs, decoded), 0) << decoded;
    }
}

TEST(MorseDecodeTest, TheDecoderNoticesTheWrongText) {
    // The comparison is not a formality: the same recording fails against other text.
    if (!HaveDecoder()) {
        GTEST_SKIP() << "sox and multimon-ng are needed to decode";
    }
    test_support::TempDir dir;
    const std::string path = dir.File("morse.wav");
    std::atomic<std::int64_t> clock{0};
    WavSpeaker wav;
    WavSpeaker::Options options;
    options.nanosNow = [&clock] { return clock.load(); };
    char problem[platform::ReasonSize] = "";
    ASSERT_TRUE(wav.Open(path, options, problem, sizeof problem)) << problem;
    Key(wav, clock, "TEST", 60 * Ms, 600);
    ASSERT_TRUE(wav.Finish());
    std::string decoded;
    // "TENT" differs from the keyed text in one letter. Exactly 1 is demanded, because a decoder
    // that could not run would also give a status other than 0.
    EXPECT_EQ(Decode(path, "TENT", 60, decoded), 1) << decoded;
    // The output must still show "TEST", which proves that the recording was decoded and only the
    // comparison failed.
    EXPECT_NE(decoded.find("TEST"), std::string::npos) << decoded;
}
