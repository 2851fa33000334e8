// Automatic CQ on the live tick thread for a while (3 s; TALMIR_LONG_RUN_SECONDS=600 for the
// long run, under the leak sanitizer of the asan build): the working time follows the wall
// clock, the CQs keep their spacing from the first to the last, the key is up at the end and
// the process does not grow.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/live/live_system.h"
#include "platform/time/live/live_timer.h"
#include "platform/ports/live/recording_port_device.h"
#include "platform/sound/live/speaker_silent.h"
#include "platform/ports/ports.h"
#include "platform/process/services.h"
#include "core/program_reset.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "support/platform_fixture.h"
#include "support/temp_dir.h"
#include "commands/keyer_commands.h"

namespace {

using platform::live::LiveClock;
using platform::live::LiveTimer;
using platform::live::RecordingPortDevice;
using platform::live::SilentSpeaker;

constexpr std::uint16_t Com1Register = 0x3FC;
// Clock ticks a second: the engine's 200.3 timer ticks, one in eleven for the clock.
constexpr double ClockTicksPerSecond = 1193182.0 / 5957.0 / 11.0;

int RunSeconds() {
    const char* text = std::getenv("TALMIR_LONG_RUN_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 3;
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// The times of the key-downs that begin a CQ (after a pause of more than half a second) and
// the last DTR level of the recording.
struct Recording {
    std::vector<double> cqStarts;
    int lastDtr = -1;
};

Recording ReadRecording(const std::string& path) {
    Recording recording;
    std::ifstream in(path);
    double lastChange = -10;
    for (std::string text; std::getline(in, text);) {
        if (RecordingPortDevice::IsRunStart(text)) {
            continue; // the run's start line
        }
        std::istringstream fields(text);
        double seconds = 0;
        std::string port;
        std::string line;
        int level = 0;
        if (!(fields >> seconds >> port >> line >> level) || line != "DTR") {
            continue;
        }
        if (level == 1 && seconds - lastChange > 0.5) {
            recording.cqStarts.push_back(seconds);
        }
        lastChange = seconds;
        recording.lastDtr = level;
    }
    return recording;
}

class AutoCqLiveTest : public PlatformTest {};

TEST_F(AutoCqLiveTest, AutomaticCqOnTheTickThreadKeepsTimeAndMemory) {
    const int seconds = RunSeconds();
    ResetProgram();
    test_support::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string recordPath = dir.File("keying.txt");
    LiveClock clock;
    LiveTimer timer;
    // The test speaker would keep every tone it is given; the live program's silent one
    // keeps nothing.
    SilentSpeaker speaker;
    RecordingPortDevice port(platform::PortKind::Serial, "COM1", recordPath);
    platform::Services services = platform::services;
    services.clock = &clock;
    services.timer = &timer;
    services.speaker = &speaker;
    platform::InstallServices(services);
    platform::PortMap map;
    map.com[0] = &port;
    platform::InstallPortMap(map);
    char reason[128] = "";
    ASSERT_TRUE(timer.Start(0, reason, sizeof reason)) << reason;

    ReadPortTables();
    keyerSettings.keyingRegister = Com1Register;
    ASSERT_EQ(IdentifyPort(), "COM1");
    CwBuffers[1] = "TEST";
    SetWorkTicks(0);
    InstallKeyer();
    AutoCqCommand("1"); // a CQ of about a second every second
    const auto start = std::chrono::steady_clock::now();
    const std::size_t programMemory = pc.memory.BytesInUse();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long residentAfterWarmUp = ResidentKilobytes();
    std::this_thread::sleep_for(std::chrono::seconds(seconds - 1));
    const std::int32_t ticks = ReadWorkTicks();
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long residentAtEnd = ResidentKilobytes();

    StopSending();
    ReleaseForCom();
    RemoveKeyer();
    timer.Stop();
    platform::CloseAllPortDevices(false);
    platform::InstallPortMap({});
    platform::InstallServices({&pc.keyboard, &pc.display, &pc.clock, &pc.speaker, &pc.files,
                               &pc.memory, &pc.program, &pc.timer});

    const Recording recording = ReadRecording(recordPath);
    const double expectedTicks = elapsed * ClockTicksPerSecond;
    std::printf("live auto CQ: %.1f s, %d clock ticks (%.1f expected), %zu CQs, resident "
                "%ld KB after 1 s and %ld KB at the end\n",
                elapsed, ticks, expectedTicks, recording.cqStarts.size(), residentAfterWarmUp,
                residentAtEnd);
    EXPECT_NEAR(ticks, expectedTicks, 5 + expectedTicks * 0.005)
        << "the working time follows the wall clock";
    EXPECT_EQ(recording.lastDtr, 0) << "the key is up at the end";
    ASSERT_GE(recording.cqStarts.size(), 2U);
    std::vector<double> spacings;
    for (std::size_t i = 1; i < recording.cqStarts.size(); ++i) {
        spacings.push_back(recording.cqStarts[i] - recording.cqStarts[i - 1]);
    }
    std::sort(spacings.begin(), spacings.end());
    const double median = spacings[spacings.size() / 2];
    const double span = recording.cqStarts.back() - recording.cqStarts.front();
    EXPECT_NEAR(span / static_cast<double>(spacings.size()), median, 0.02)
        << "the CQs do not drift apart";
    EXPECT_EQ(pc.memory.BytesInUse(), programMemory) << "nothing is allocated while keying";
    EXPECT_LE(residentAtEnd - residentAfterWarmUp, 1024) << "the process does not grow";
}

} // namespace
