// Taking a parallel port for keying, watched by the file recorder that stands in for a real
// port: the key must stay up from the open on, without a moment of SELECTIN 0.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ports/live/recording_port_device.h"
#include "platform/ports/ports.h"
#include "console/window_stack.h"
#include "core/program_reset.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "support/platform_fixture.h"
#include "support/temp_dir.h"

namespace {

using platform::PortKind;
using platform::live::RecordingPortDevice;

// The record's lines without their times: "LPT1 SELECTIN 1".
std::vector<std::string> RecordedChanges(const std::string& path) {
    std::vector<std::string> changes;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (RecordingPortDevice::IsRunStart(line)) {
            continue; // the run's start line
        }
        const std::size_t blank = line.find(' ');
        changes.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
    }
    return changes;
}

class ParallelSelectLiveTest : public PlatformTest {};

TEST_F(ParallelSelectLiveTest, TheRecordedKeyStaysUpWhenThePortIsTaken) {
    struct Row {
        const char* name;
        std::uint16_t contestRegister;
        char lptCommand; // '\0': none
    };
    const Row rows[] = {
        {"start-up with the contest on LPT1", 0x37A, '\0'},
        {"command LPT1 from COM1",            0x3FC, '1' },
    };
    const std::vector<std::string> expected = {
        "LPT1 SELECTIN 1", // the open puts the key up
        "LPT1 STROBE 1",   // the keyer takes the port
        "LPT1 STROBE 0",   // released by the close
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetProgram();
        ResetWindowStack();
        test_support::TempDir dir;
        ASSERT_FALSE(dir.Path().empty());
        RecordingPortDevice com1(PortKind::Serial, "COM1", dir.File("com1.txt"));
        RecordingPortDevice lpt1(PortKind::Parallel, "LPT1", dir.File("lpt1.txt"));
        platform::PortMap map;
        map.com[0] = &com1;
        map.lpt[0] = &lpt1;
        platform::InstallPortMap(map);

        ReadPortTables();
        keyerSettings.keyingRegister = row.contestRegister;
        IdentifyPort();
        if (row.lptCommand != '\0') {
            SelectLptPort(row.lptCommand);
        }
        EXPECT_EQ(portName, "LPT1");
        platform::CloseAllPortDevices(false);
        platform::InstallPortMap({});
        EXPECT_EQ(RecordedChanges(dir.File("lpt1.txt")), expected);
    }
}

} // namespace
