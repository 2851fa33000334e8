/*
 * Runs the PC speaker writer against an ordinary temporary file and reads back the input events it
 * wrote. The path is handed over as if it were the device link, so a test can open it, key tones,
 * finish, and compare the recorded tone values with an exact list. The file is created before
 * Open, since a link that leads nowhere counts as no device. Other cases cover opens that must
 * fail with a stated reason, and the machine's own speaker where there is one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/input.h>
#include <vector>

#include "platform/sound/live/speaker_pcspkr.h"
#include "platform/process/reason.h"
#include "support/temp_dir.h"

using platform::live::PcSpeaker;
using platform::live::PcSpeakerPaths;

namespace {

// The events written to a file that stands in for the device.
std::vector<input_event> ReadEvents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    // The division drops an incomplete event at the end, so the copy below stays within the bytes
    // that were read.
    std::vector<input_event> events(bytes.size() / sizeof(input_event));
    std::memcpy(events.data(), bytes.data(), events.size() * sizeof(input_event));
    return events;
}

std::vector<int> ToneValues(const std::vector<input_event>& events) {
    std::vector<int> values;
    for (const input_event& event : events) {
        EXPECT_EQ(event.type, EV_SND);
        EXPECT_EQ(event.code, SND_TONE);
        values.push_back(event.value);
    }
    return values;
}

} // namespace

TEST(PcSpeakerTest, TonesBecomeSoundEventsAndRepeatsAreNotWritten) {
    test_support::TempDir dir;
    PcSpeakerPaths paths;
    paths.byPathLink = dir.File("platform-pcspkr-event-spkr");
    paths.inputDirectory = dir.Path();
    std::ofstream(paths.byPathLink).close();

    PcSpeaker speaker;
    char problem[platform::ReasonSize] = "";
    ASSERT_TRUE(speaker.Open(paths, problem, sizeof problem)) << problem;
    EXPECT_EQ(speaker.DevicePath(), paths.byPathLink);
    // Ten calls at one pitch leave a single 600. Of the two ToneOff calls below only the first
    // writes a 0, and the later step from 600 to 750 is written with no 0 between.
    for (int tick = 0; tick < 10; ++tick) {
        speaker.ToneOn(600);
    }
    speaker.ToneOff();
    speaker.ToneOff();
    speaker.ToneOn(600);
    speaker.ToneOn(750);
    speaker.ToneOff();
    // Finish writes a 0 even though the tone is already off, which gives the last of the two
    // closing zeros; the second Finish adds none.
    EXPECT_TRUE(speaker.Finish());
    speaker.ToneOn(800); // after the end: nothing
    EXPECT_TRUE(speaker.Finish());

    // Silenced at the open and at the end; each change once.
    EXPECT_EQ(ToneValues(ReadEvents(paths.byPathLink)),
              (std::vector<int>{0, 600, 0, 600, 750, 0, 0}));
}

TEST(PcSpeakerTest, TheCrashPathSilencesTheSpeaker) {
    test_support::TempDir dir;
    PcSpeakerPaths paths;
    paths.byPathLink = dir.File("spkr");
    std::ofstream(paths.byPathLink).close();
    PcSpeaker speaker;
    char problem[platform::ReasonSize] = "";
    ASSERT_TRUE(speaker.Open(paths, problem, sizeof problem)) << problem;
    speaker.ToneOn(1200);
    speaker.FinishFromSignal();
    // The file is read while the speaker is still in scope, so the closing 0 comes from the signal
    // path and not from destruction.
    EXPECT_EQ(ToneValues(ReadEvents(paths.byPathLink)), (std::vector<int>{0, 1200, 0}));
}

TEST(PcSpeakerTest, WithoutTheDeviceTheSpeakerIsUnavailable) {
    test_support::TempDir dir;
    struct Row {
        const char* name;
        PcSpeakerPaths paths;
        const char* problem;
    };
    // An event file that answers no device-name request is not the speaker.
    std::ofstream(dir.File("event0")).close();
    std::filesystem::create_symlink(dir.File("gone"), dir.File("dangling"));
    // Opening a directory for writing fails with EISDIR even for root, whom permission bits would
    // not stop. This row expects that reason, not the general "no PC speaker device".
    std::filesystem::create_directory(dir.File("not-a-device"));
    const Row rows[] = {
        {"nothing there",                {dir.File("no-link"), dir.File("no-dir")}, "no PC speaker device"},
        {"no speaker among the devices", {dir.File("no-link"), dir.Path()},         "no PC speaker device"},
        {"link to a missing device",     {dir.File("dangling"), dir.Path()},        "no PC speaker device"},
        {"link that cannot be written",
         {dir.File("not-a-device"), dir.Path()},
         "not-a-device: Is a directory"                                                                   },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PcSpeaker speaker;
        char problem[platform::ReasonSize] = "";
        EXPECT_FALSE(speaker.Open(row.paths, problem, sizeof problem));
        EXPECT_NE(std::string(problem).find(row.problem), std::string::npos) << problem;
        speaker.ToneOn(600); // harmless without a device
        EXPECT_TRUE(speaker.Finish());
    }
}

TEST(PcSpeakerTest, TheSystemsSpeakerOpensOrSaysWhyNot) {
    PcSpeaker speaker;
    char problem[platform::ReasonSize] = "";
    if (speaker.Open(PcSpeakerPaths{}, problem, sizeof problem)) {
        // A machine with a speaker we may write: silence is all this test sends.
        EXPECT_FALSE(speaker.DevicePath().empty());
        speaker.ToneOff();
        EXPECT_TRUE(speaker.Finish());
        return;
    }
    // Without a usable speaker the test still passes, provided that Open filled in a reason.
    EXPECT_NE(problem[0], '\0');
}
