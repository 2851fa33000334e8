// The recording port: one text line per change of a control line, with the time since the
// program started.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/ports/live/recording_port_device.h"

namespace {

using platform::PortKind;
using platform::live::RecordingPortDevice;

// The start line of a run: the wall-clock time in UTC and the port.
constexpr const char* RunStartFormat =
    R"(^# (\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d) UTC: talmir started, recording ((COM|LPT)\d)$)";

// Gives each test a directory of its own. Recordings are appended to, so a file left by another
// test would add its lines to the result.
class RecordingPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/talmir-record-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + directory_ + "'";
        (void)std::system(command.c_str());
    }
    std::string File(const std::string& name) const { return directory_ + "/" + name; }

    struct Line {
        double seconds = 0;
        std::string text; // the line without its time
    };
    // The line changes of a recording, each run's start line skipped; every line must have
    // the format of one or the other.
    static std::vector<Line> ReadLines(const std::string& path) {
        std::ifstream file(path);
        std::vector<Line> lines;
        // Group 1 is the time with exactly six decimals, group 2 the rest: "0.020113 COM3 DTR 1"
        // gives 0.020113 and "COM3 DTR 1". The patterns are static so that they are compiled only
        // once.
        static const std::regex format(R"(^(\d+\.\d{6}) ((COM|LPT)\d [A-Z0-9]+ [01])$)");
        static const std::regex runStart(RunStartFormat);
        for (std::string text; std::getline(file, text);) {
            if (std::regex_match(text, runStart)) {
                continue;
            }
            std::smatch match;
            EXPECT_TRUE(std::regex_match(text, match, format)) << "line: " << text;
            // After a failed match the groups are empty and stod would throw on them. The bad line
            // has already failed the test, and reading goes on with the next one.
            if (!match.empty()) {
                lines.push_back({std::stod(match[1].str()), match[2].str()});
            }
        }
        return lines;
    }
    static std::vector<std::string> Texts(const std::vector<Line>& lines) {
        std::vector<std::string> texts;
        for (const Line& line : lines) {
            texts.push_back(line.text);
        }
        return texts;
    }

private:
    std::string directory_;
};

TEST_F(RecordingPortTest, EachChangeOfALineIsOneLine) {
    struct Row {
        const char* name;
        PortKind kind;
        const char* port;
        std::vector<std::uint8_t> writes;
        std::vector<std::string> lines;
    };
    // The first row traced: 0x01 raises DTR, its repeat and the extra bit in 0x05 add nothing, and
    // 0x0B raises RTS and OUT2. 0x02 drops DTR and OUT2, 0x0A raises OUT2, 0x0B raises DTR, and
    // the close drops DTR and RTS.
    const Row rows[] = {
        {"serial: DTR, RTS and OUT2, in bit order; repeats and other bits record nothing; "
         "close drops DTR and RTS, OUT2 stays",
         PortKind::Serial,
         "COM1",
         {0x01, 0x01, 0x05, 0x0B, 0x02, 0x0A, 0x0B},
         {"COM1 DTR 1", "COM1 RTS 1", "COM1 OUT2 1", "COM1 DTR 0", "COM1 OUT2 0", "COM1 OUT2 1",
          "COM1 DTR 1", "COM1 DTR 0", "COM1 RTS 0"}},
        {"serial closed with nothing raised records nothing more",
         PortKind::Serial,
         "COM2",
         {0x01, 0x00},
         {"COM2 DTR 1", "COM2 DTR 0"}},
        {"parallel: the key goes up on open; register bit levels; close clears STROBE and "
         "AUTOFEED",
         PortKind::Parallel,
         "LPT2",
         {0x01, 0x09, 0x0B, 0x01, 0x09, 0x04},
         {"LPT2 SELECTIN 1", "LPT2 STROBE 1", "LPT2 SELECTIN 0", "LPT2 SELECTIN 1",
          "LPT2 AUTOFEED 1", "LPT2 AUTOFEED 0", "LPT2 SELECTIN 0", "LPT2 SELECTIN 1",
          "LPT2 STROBE 0", "LPT2 SELECTIN 0", "LPT2 SELECTIN 1"}},
    };
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has its own file, starting at rec1.txt, because a shared one would still hold
        // the lines of the rows before.
        const std::string path = File("rec" + std::to_string(++number) + ".txt");
        RecordingPortDevice device(row.kind, row.port, path);
        EXPECT_EQ(std::string(device.Describe()), "record:" + path);
        char reason[200] = "";
        ASSERT_TRUE(device.Open(reason, sizeof reason)) << reason;
        EXPECT_TRUE(device.IsOpen());
        // In the parallel row the open has already recorded SELECTIN 1. Then 0x01 gives STROBE 1
        // and SELECTIN 0, 0x09 SELECTIN 1, 0x0B AUTOFEED 1, the next 0x01 AUTOFEED 0 and SELECTIN
        // 0, 0x09 SELECTIN 1, and 0x04 STROBE 0 and SELECTIN 0. The close puts SELECTIN back to 1.
        for (std::uint8_t value : row.writes) {
            device.WriteRegister(value);
        }
        device.Close(false);
        EXPECT_FALSE(device.IsOpen());
        device.WriteRegister(0x01); // closed: not recorded
        device.Close(false);
        EXPECT_EQ(Texts(ReadLines(path)), row.lines);
    }
}

TEST_F(RecordingPortTest, TimesCountFromTheProgramsStartAndFollowTheClock) {
    const std::string path = File("times.txt");
    RecordingPortDevice device(PortKind::Serial, "COM3", path);
    char reason[200] = "";
    ASSERT_TRUE(device.Open(reason, sizeof reason)) << reason;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds since the program's start, taken before the first write and so a lower bound for its
    // time. The subtraction is done in whole nanoseconds and converted to double afterwards, which
    // keeps the precision.
    const double before =
        static_cast<double>(now.tv_sec * 1'000'000'000LL + now.tv_nsec -
                            RecordingPortDevice::ProgramStartNs()) / 1e9;
    device.WriteRegister(0x01);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    device.WriteRegister(0x00);
    device.Close(false);
    const std::vector<Line> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2U);
    // The file has six decimals, so a recorded time may differ from the exact one by up to a
    // microsecond.
    EXPECT_GE(lines[0].seconds, before - 1e-6);
    // Five seconds leave room for a slow machine, but still catch a time counted from some other
    // starting point.
    EXPECT_LT(lines[0].seconds, before + 5.0);
    // The sleep lasts at least 20 ms; the bound is a little lower to allow for rounding in the two
    // times.
    EXPECT_GE(lines[1].seconds - lines[0].seconds, 0.019);
}

// The file is appended to: what an earlier run recorded stays, each run (each device made)
// begins with one start line giving the time and the port, and a reopen within a run (the
// keying port chosen again) only adds line changes.
TEST_F(RecordingPortTest, EachRunIsAppendedAfterAStartLineOfItsOwn) {
    const std::string path = File("again.txt");
    std::ofstream(path) << "left from an earlier run\n";
    const std::time_t before = std::time(nullptr);
    char reason[200] = "";
    {
        // The inner blocks end one device's life before the next is made, so each stands for one
        // run of the program.
        RecordingPortDevice device(PortKind::Serial, "COM4", path);
        ASSERT_TRUE(device.Open(reason, sizeof reason)) << reason;
        device.WriteRegister(0x01);
        device.Close(true);
        // The same object is opened again, so no second start line may appear. The close before it
        // has dropped DTR, which is why DTR 0 stands before RTS 1 in the file.
        ASSERT_TRUE(device.Open(reason, sizeof reason)) << reason;
        EXPECT_TRUE(device.Open(reason, sizeof reason)); // open already
        device.WriteRegister(0x02);
        device.Close(false);
    }
    {
        RecordingPortDevice nextRun(PortKind::Parallel, "LPT2", path);
        ASSERT_TRUE(nextRun.Open(reason, sizeof reason)) << reason;
        nextRun.Close(false);
    }
    const std::time_t after = std::time(nullptr);

    std::ifstream file(path);
    std::vector<std::string> texts;
    for (std::string text; std::getline(file, text);) {
        texts.push_back(text);
    }
    // One old line, a start line with four changes, and a start line with one change make eight.
    // The parallel run has a single change because its open raises SELECTIN and the close finds it
    // already up.
    ASSERT_EQ(texts.size(), 8U);
    EXPECT_EQ(texts[0], "left from an earlier run");
    const std::regex runStart(RunStartFormat);
    for (const std::size_t at : {std::size_t{1}, std::size_t{6}}) {
        SCOPED_TRACE(texts[at]);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(texts[at], match, runStart));
        // Groups 1 to 6 are the date and time, and group 7 is the whole port name.
        EXPECT_EQ(match[7].str(), at == 1 ? "COM4" : "LPT2");
        std::tm utc{};
        // A tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
        utc.tm_year = std::stoi(match[1].str()) - 1900;
        utc.tm_mon = std::stoi(match[2].str()) - 1;
        utc.tm_mday = std::stoi(match[3].str());
        utc.tm_hour = std::stoi(match[4].str());
        utc.tm_min = std::stoi(match[5].str());
        utc.tm_sec = std::stoi(match[6].str());
        // timegm reads the fields as UTC; mktime would take them as local time and shift the
        // result by the zone's offset.
        const std::time_t stamped = timegm(&utc);
        EXPECT_GE(stamped, before);
        EXPECT_LE(stamped, after);
    }
    std::vector<std::string> changes;
    // Index 0 is the old line, 1 and 6 are the start lines; these are the rest.
    constexpr std::size_t changeLines[] = {2, 3, 4, 5, 7};
    for (const std::size_t at : changeLines) {
        changes.push_back(texts[at].substr(texts[at].find(' ') + 1));
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"COM4 DTR 1", "COM4 DTR 0", "COM4 RTS 1",
                                                 "COM4 RTS 0", "LPT2 SELECTIN 1"}));
}

TEST_F(RecordingPortTest, ARecordingThatCannotBeMadeSaysWhy) {
    // The parent directories do not exist and the open must not create them.
    const std::string path = File("no/such/directory.txt");
    RecordingPortDevice device(PortKind::Parallel, "LPT1", path);
    char reason[200] = "";
    EXPECT_FALSE(device.Open(reason, sizeof reason));
    EXPECT_EQ(std::string(reason),
              "zapis " + path + ": nie ma takiego pliku");
    EXPECT_FALSE(device.IsOpen());
    // After a failed open, a write and a close must still return quietly, with no file behind
    // them.
    device.WriteRegister(0x01);
    device.Close(true);
}

} // namespace
