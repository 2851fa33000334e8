// A port device closed while the tick thread writes its register: the release is the last
// thing the device does.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/ports/live/recording_port_device.h"

namespace {

using platform::PortKind;
using platform::live::RecordingPortDevice;

// Cuts the time off each recorded change: "0.001250 COM1 DTR 1" becomes "COM1 DTR 1". A line
// without a space is kept whole, so a damaged record fails the caller's comparison instead of
// vanishing.
std::vector<std::string> LineStates(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> states;
    for (std::string line; std::getline(file, line);) {
        if (RecordingPortDevice::IsRunStart(line)) {
            continue; // the run's start line
        }
        const std::size_t space = line.find(' ');
        states.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return states;
}

TEST(PortDeviceThread, CloseWhileTicksWriteLeavesTheReleaseLast) {
    char pattern[] = "/tmp/talmir-close-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::string path = directory + "/rec" + std::to_string(round);
        RecordingPortDevice device(PortKind::Serial, "COM1", path);
        char reason[200] = "";
        ASSERT_TRUE(device.Open(reason, sizeof reason)) << reason;
        // Both counters are atomic because this thread polls them while the tick thread runs.
        std::atomic<bool> stop{false};
        std::atomic<int> writes{0};
        std::thread ticks([&] {
            std::uint8_t value = 0;
            while (!stop.load()) {
                value ^= 0x01;
                device.WriteRegister(value);
                writes.fetch_add(1);
            }
        });
        // The wait grows from 20 writes in round 0 to 410 in round 39, so the close falls at
        // varying points of the writing.
        while (writes.load() < 20 + round * 10) {
            std::this_thread::yield();
        }
        device.Close(false);
        const int atClose = writes.load();
        // The ticks go on for at least 50 counted writes after the close. One that still reached
        // the file would add lines behind the release.
        while (writes.load() < atClose + 50) {
            std::this_thread::yield();
        }
        stop.store(true);
        ticks.join();
        const std::vector<std::string> states = LineStates(path);
        ASSERT_FALSE(states.empty());
        // Key down and up alternate, and the last line is the release.
        for (std::size_t i = 0; i < states.size(); ++i) {
            // The value starts at 0 and is flipped before the first write, so the first record is
            // DTR 1 and even indexes are key down.
            EXPECT_EQ(states[i], i % 2 == 0 ? "COM1 DTR 1" : "COM1 DTR 0") << "line " << i;
        }
        EXPECT_EQ(states.back(), "COM1 DTR 0");
    }
    const std::string command = "rm -rf '" + directory + "'";
    (void)std::system(command.c_str());
}

} // namespace
