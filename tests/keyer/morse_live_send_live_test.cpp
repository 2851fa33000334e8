// The keyer sending on the live tick thread, heard twice: the keying port's recording file,
// whose DTR edges must stand where the engine's tick counts put them, and the side-tone's
// WAV recording, which an independent decoder (tests/e2e/morse_decode.sh) must read back as
// the text that was sent.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/process/live/live_system.h"
#include "platform/time/live/live_timer.h"
#include "platform/ports/live/recording_port_device.h"
#include "platform/sound/live/speaker_wav.h"
#include "platform/ports/ports.h"
#include "platform/process/reason.h"
#include "platform/process/services.h"
#include "platform/time/timer.h"
#include "core/program_reset.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_code.h"
#include "keyer/morse_engine.h"
#include "support/platform_fixture.h"
#include "support/temp_dir.h"

namespace {

using platform::live::LiveClock;
using platform::live::LiveTimer;
using platform::live::RecordingPortDevice;
using platform::live::WavSpeaker;

constexpr std::uint16_t Com1Register = 0x3FC;
constexpr std::uint32_t KeyerDivisor = 5957;
// Ten timer ticks in eleven run the engine, the eleventh the firmware's clock routine.
constexpr double EngineTickSeconds =
    11.0 / 10.0 * KeyerDivisor / static_cast<double>(platform::TimerInputHz);

std::filesystem::path DecodeScript() {
    return std::filesystem::path(TALMIR_SOURCE_ROOT) / "tests" / "e2e" / "morse_decode.sh";
}

bool HaveDecoder() {
    return std::system("command -v sox >/dev/null 2>&1 && "
                       "command -v multimon-ng >/dev/null 2>&1") == 0;
}

// Runs the decoder on the recording; its exit status (0: the expected text) and its output.
int DecodeWav(const std::string& wavPath, const std::string& expected, int dotMs, int gapMs,
              std::string& decoded) {
    const std::string command = "bash '" + DecodeScript().string() + "' '" + wavPath + "' '" +
                                expected + "' " + std::to_string(dotMs) + " " +
                                std::to_string(gapMs) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        decoded += buffer;
    }
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One line of the keying record: "12.345678 COM1 DTR 1".
struct RecordLine {
    double seconds = 0;
    std::string port;
    std::string line;
    int level = -1;
};

std::vector<RecordLine> ReadRecord(const std::string& path) {
    std::vector<RecordLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        if (RecordingPortDevice::IsRunStart(text)) {
            continue; // the run's start line
        }
        std::istringstream fields(text);
        RecordLine line;
        fields >> line.seconds >> line.port >> line.line >> line.level;
        lines.push_back(line);
    }
    return lines;
}

// The kinds of interval between two DTR edges: the key down for an element, or up between two.
enum class Kind { Dot, Dash, ElementGap, LetterGap, WordGap };

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Dot:
        return "dot";
    case Kind::Dash:
        return "dash";
    case Kind::ElementGap:
        return "element gap";
    case Kind::LetterGap:
        return "letter gap";
    case Kind::WordGap:
        return "word gap";
    }
    return "?";
}

// The length of each kind of interval between two DTR edges, in engine ticks, as the step
// machine counts them: a step of length L lasts L + 1 ticks and the key goes up on an
// element's last tick, so a dot is down for dotTicks, the gap after an element lasts
// elementGapTicks + 2, the one after the last element of a character letterGapTicks + 3
// (its removal takes a tick), and a word space adds the space's own elementGapTicks + 2.
int LengthTicks(Kind kind, const KeyerTiming& timing) {
    switch (kind) {
    case Kind::Dot:
        return timing.dotTicks;
    case Kind::Dash:
        return timing.dashTicks;
    case Kind::ElementGap:
        return timing.elementGapTicks + 2;
    case Kind::LetterGap:
        return timing.letterGapTicks + 3;
    case Kind::WordGap:
        return timing.letterGapTicks + 3 + timing.elementGapTicks + 2;
    }
    return 0;
}

// The kinds of the intervals between the DTR edges the engine keys for the text, in order.
std::vector<Kind> ExpectedIntervals(std::string_view text) {
    std::vector<Kind> intervals;
    for (char c : text) {
        if (c == ' ') {
            if (!intervals.empty() && intervals.back() == Kind::LetterGap) {
                intervals.back() = Kind::WordGap;
            }
            continue;
        }
        const std::string_view pattern = MorsePattern(c);
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            intervals.push_back(pattern[i] == '-' ? Kind::Dash : Kind::Dot);
            intervals.push_back(i + 1 < pattern.size() ? Kind::ElementGap : Kind::LetterGap);
        }
    }
    if (!intervals.empty()) {
        intervals.pop_back(); // after the last key-up nothing more is keyed
    }
    return intervals;
}

// The live pieces the keyer runs on in the program: the tick thread, the monotonic clock,
// a recording port as COM1 and the WAV writer as the speaker; the test platform stays for
// the rest (screen, keyboard, files). Put back on the test platform when it goes.
class LiveRig {
public:
    LiveRig(platform::test::TestPlatform& pc, const std::string& recordPath)
        : pc_(pc), port_(platform::PortKind::Serial, "COM1", recordPath) {}
    ~LiveRig() { Dismantle(); }
    LiveRig(const LiveRig&) = delete;
    LiveRig& operator=(const LiveRig&) = delete;

    bool Build(const std::string& wavPath, char* reason, std::size_t reasonSize) {
        if (!wav_.Open(wavPath, WavSpeaker::Options{}, reason, reasonSize)) {
            return false;
        }
        platform::Services services = platform::services;
        services.clock = &clock_;
        services.speaker = &wav_;
        services.timer = &timer_;
        platform::InstallServices(services);
        platform::PortMap map;
        map.com[0] = &port_;
        platform::InstallPortMap(map);
        return timer_.Start(0, reason, reasonSize);
    }

    // The ticks stopped, the port closed and the recording finished; false when the WAV
    // file could not be completed.
    bool Dismantle() {
        if (dismantled_) {
            return true;
        }
        dismantled_ = true;
        RemoveKeyer();
        timer_.Stop();
        platform::CloseAllPortDevices(false);
        const bool finished = wav_.Finish();
        platform::InstallPortMap({});
        platform::InstallServices({&pc_.keyboard, &pc_.display, &pc_.clock, &pc_.speaker,
                                   &pc_.files, &pc_.memory, &pc_.program, &pc_.timer});
        return finished;
    }

    const LiveTimer& Timer() const { return timer_; }
    const char* WavProblem() const { return wav_.Problem(); }

private:
    platform::test::TestPlatform& pc_;
    LiveClock clock_;
    WavSpeaker wav_;
    RecordingPortDevice port_;
    LiveTimer timer_;
    bool dismantled_ = false;
};

class MorseLiveSendTest : public PlatformTest {};

TEST_F(MorseLiveSendTest, TextSentOnTheTickThreadDecodesAndKeysItsTiming) {
    if (!HaveDecoder()) {
        GTEST_SKIP() << "sox and multimon-ng are needed to decode the side-tone";
    }
    ASSERT_TRUE(std::filesystem::exists(DecodeScript())) << DecodeScript();
    struct Row {
        const char* name;
        const char* text;
        std::uint8_t speedWpm;
    };
    const Row rows[] = {
        {"20 wpm, call and report", "CQ TEST SP5ABC", 20},
        {"25 wpm, digits",          "TEST 599 073",   25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetProgram();
        test_support::TempDir dir;
        ASSERT_FALSE(dir.Path().empty());
        const std::string recordPath = dir.File("keying.txt");
        const std::string wavPath = dir.File("tone.wav");
        LiveRig rig(pc, recordPath);
        char problem[platform::ReasonSize] = "";
        ASSERT_TRUE(rig.Build(wavPath, problem, sizeof problem)) << problem;

        ReadPortTables();
        keyerSettings.keyingRegister = Com1Register;
        ASSERT_EQ(IdentifyPort(), "COM1");
        SetSpeed(row.speedWpm);
        const KeyerTiming timing = keyerTiming;
        InstallKeyer();
        // A moment of silence before and after the text, as the decoder wants it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        AppendToSendQueue(row.text);

        const std::vector<Kind> expected = ExpectedIntervals(row.text);
        int expectedTicks = 0;
        for (Kind kind : expected) {
            expectedTicks += LengthTicks(kind, timing);
        }
        // Twice the sending time and a few seconds: a stalled keyer fails, it does not hang.
        const auto deadline =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(static_cast<int>(2000 * expectedTicks * EngineTickSeconds)) +
            std::chrono::seconds(5);
        while (!SendQueueEmpty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(SendQueueEmpty()) << "the text was not sent in time";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::uint64_t droppedTicks = rig.Timer().DroppedTickCount();
        ASSERT_TRUE(rig.Dismantle()) << rig.WavProblem();
        EXPECT_EQ(droppedTicks, 0U) << "the tick thread stalled for over a second";

        // The keying record: only DTR, key down and up in turn, one pair an element.
        const std::vector<RecordLine> lines = ReadRecord(recordPath);
        const std::size_t elements = (expected.size() + 1) / 2;
        ASSERT_EQ(lines.size(), 2 * elements);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("record line " + std::to_string(i + 1));
            EXPECT_EQ(lines[i].port, "COM1");
            EXPECT_EQ(lines[i].line, "DTR");
            EXPECT_EQ(lines[i].level, i % 2 == 0 ? 1 : 0);
        }

        // Each interval between two edges measured in engine ticks, against the count of its
        // kind: the averages of each kind within a quarter (the tick thread runs at normal
        // priority on a busy machine), every element nearer its own length than the other
        // element's, and the whole text within 5 %, since the ticks keep absolute deadlines.
        constexpr std::size_t KindCount = 5;
        double sum[KindCount] = {};
        int count[KindCount] = {};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const double measured = (lines[i + 1].seconds - lines[i].seconds) / EngineTickSeconds;
            const auto kind = static_cast<std::size_t>(expected[i]);
            sum[kind] += measured;
            ++count[kind];
            if (expected[i] == Kind::Dot || expected[i] == Kind::Dash) {
                const double between = (timing.dotTicks + timing.dashTicks) / 2.0;
                EXPECT_EQ(measured > between, expected[i] == Kind::Dash)
                    << "element " << i / 2 + 1 << " lasted " << measured << " engine ticks";
            }
        }
        for (std::size_t kind = 0; kind < KindCount; ++kind) {
            const Kind which = static_cast<Kind>(kind);
            const double want = LengthTicks(which, timing);
            ASSERT_GT(count[kind], 0) << KindName(which);
            EXPECT_NEAR(sum[kind] / count[kind], want, 0.25 * want)
                << "average " << KindName(which) << " in engine ticks";
        }
        const double totalTicks =
            (lines.back().seconds - lines.front().seconds) / EngineTickSeconds;
        EXPECT_NEAR(totalTicks, expectedTicks, 0.05 * expectedTicks);

        // The side-tone, decoded by a decoder of its own. Its end of a character lies at 5 gap
        // lengths: halfway between the keyer's letter gap and its word space, which is only
        // an element gap longer.
        const double letterGap = LengthTicks(Kind::LetterGap, timing);
        const double wordGap = LengthTicks(Kind::WordGap, timing);
        const int dotMs = static_cast<int>(std::lround(timing.dotTicks * EngineTickSeconds * 1000));
        const int gapMs =
            static_cast<int>(std::lround((letterGap + wordGap) / 2 / 5 * EngineTickSeconds * 1000));
        std::string decoded;
        EXPECT_EQ(DecodeWav(wavPath, row.text, dotMs, gapMs, decoded), 0) << decoded;
    }
}

} // namespace
