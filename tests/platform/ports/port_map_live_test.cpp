// The live port map: the system's ports found under a root directory, the map built from
// the command line and those ports, and the port list.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/ports/live/list_ports.h"
#include "platform/process/live/live_options.h"
#include "platform/ports/live/parallel_port_device.h"
#include "platform/ports/live/port_map.h"
#include "platform/ports/live/recording_port_device.h"
#include "platform/ports/live/rig_port_device.h"
#include "platform/ports/live/serial_port_device.h"
#include "platform/ports/live/winkeyer_device.h"
#include "platform/process/reason.h"
#include "platform/process/live_options_support.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::live;

// A temporary directory that stands in for the system's root, so a scan sees just the files a test
// puts there. The object owns the tree and removes it at the end of its life; copying is deleted
// because two owners would remove the same tree.
class FakeRoot {
public:
    FakeRoot() {
        char pattern[] = "/tmp/talmir-root-XXXXXX";
        // A gtest ASSERT cannot be used in a constructor, so a failure leaves root_ empty and the
        // tests check Path() before they go on.
        if (mkdtemp(pattern) != nullptr) {
            root_ = pattern;
        }
    }
    ~FakeRoot() {
        // With an error_code, remove_all reports a file system error there instead of throwing out
        // of the destructor.
        std::error_code error;
        fs::remove_all(root_, error);
    }
    FakeRoot(const FakeRoot&) = delete;
    FakeRoot& operator=(const FakeRoot&) = delete;

    const std::string& Path() const { return root_; }
    // A file (and its directories) with the text.
    void File(const std::string& relative, const std::string& text = "") const {
        // The name must have no leading slash: joining an absolute path would replace root_ and
        // write to the real system.
        const fs::path path = fs::path(root_) / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before a scan reads it.
        std::ofstream(path) << text;
    }
    void Directory(const std::string& relative) const {
        fs::create_directories(fs::path(root_) / relative);
    }

private:
    std::string root_;
};

TEST(PortMapLive, SystemPortsAreTheRealUartsUsbSerialAndPpdevInOrder) {
    FakeRoot root;
    ASSERT_FALSE(root.Path().empty());
    // UARTs as the serial driver lists them: type 0 is a port with no hardware behind it.
    root.File("sys/class/tty/ttyS0/type", "4\n");
    root.File("sys/class/tty/ttyS0/port", "0x3F8\n");
    // A base address is not enough to count as a port: ttyS1 has one, but its type 0 keeps it out
    // of the result.
    root.File("sys/class/tty/ttyS1/type", "0\n");
    root.File("sys/class/tty/ttyS1/port", "0x2F8\n");
    root.Directory("sys/class/tty/ttyS2"); // no type file
    // A type that is not a number is treated like type 0, and the port is left out.
    root.File("sys/class/tty/ttyS3/type", "unknown\n");
    root.File("sys/class/tty/ttyS10/type", "4\n");
    root.File("sys/class/tty/ttyS2x/type", "4\n"); // not a ttyS name
    root.File("sys/class/tty/tty0/type", "4\n");
    root.File("sys/class/tty/ttyUSB0/type", "4\n"); // USB serial is found in /dev
    // The names come out of order, and some have no number or a letter in its place. They are
    // plain empty files, which is enough because the scan goes by name here. ttyS0 is also
    // present, but must not be listed a second time.
    for (const char* device : {"ttyUSB1", "ttyUSB0", "ttyUSB10", "ttyUSB2", "ttyACM0",
                               "ttyUSBx", "ttyUSB", "ttyS0", "tty0", "parport1", "parport0",
                               "parport", "parportx", "lp0"}) {
        root.File(std::string("dev/") + device);
    }
    const SystemPorts ports = ScanSystemPorts(root.Path());
    // The order is by kind first, ttyS, ttyUSB, ttyACM, and by number within a kind. Sorted as
    // text, ttyUSB10 would come before ttyUSB2 and ttyACM0 before both.
    EXPECT_EQ(ports.serial,
              (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS10", "/dev/ttyUSB0",
                                        "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB10",
                                        "/dev/ttyACM0"}));
    EXPECT_EQ(ports.parallel, (std::vector<std::string>{"/dev/parport0", "/dev/parport1"}));
}

TEST(PortMapLive, ARootWithoutPortsHasNone) {
    FakeRoot root;
    ASSERT_FALSE(root.Path().empty());
    const SystemPorts empty = ScanSystemPorts(root.Path());
    EXPECT_TRUE(empty.serial.empty());
    EXPECT_TRUE(empty.parallel.empty());
    // A root that does not exist gives the same empty result as an empty one; the scan has no
    // separate error to check.
    const SystemPorts missing = ScanSystemPorts(root.Path() + "/does/not/exist");
    EXPECT_TRUE(missing.serial.empty());
    EXPECT_TRUE(missing.parallel.empty());
}

// What a map's ports show: the device's description, or "-" for a port the machine lacks.
std::vector<std::string> Describe(const LivePortMap& map) {
    std::vector<std::string> texts;
    // COM ports come first, then LPT ports, so indexes 0 to 3 are COM1 to COM4 and 4 to 6 are LPT1
    // to LPT3. A null pointer gives "-", while "none" is the description of a real device object
    // with nothing behind it.
    for (const auto& device : map.com) {
        texts.emplace_back(device ? device->Describe() : "-");
    }
    for (const auto& device : map.lpt) {
        texts.emplace_back(device ? device->Describe() : "-");
    }
    return texts;
}

// The list is taken by value and moved on to the parser, so a const table row can be passed and
// stays intact.
bool ParseArguments(std::vector<std::string> arguments, LiveOptions& options,
                    std::string& error) {
    return ParseLiveArguments(std::move(arguments), options, error);
}

TEST(PortMapLive, OptionsAndTheSystemMakeTheMap) {
    // One system has fewer devices than there are ports, the other has five serial devices for
    // four COM ports.
    const SystemPorts twoAndOne{{"/dev/ttyS0", "/dev/ttyUSB0"}, {"/dev/parport0"}};
    const SystemPorts five{
        {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"}, {}};
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        SystemPorts system;
        // COM1..COM4, LPT1..LPT3
        std::vector<std::string> ports;
    };
    // Without options the system's devices fill the ports from the first one up. Once an option
    // sets a port of either kind, system devices of both kinds stay out. Ports below the highest
    // one set are then filled with none, and those above it stay absent: --com3 alone gives none,
    // none, the device and "-". The two kinds are filled separately, so --com4 leaves all LPT
    // ports absent.
    const Row rows[] = {
        {"no options: the system's devices in order",
         {},
         twoAndOne,
         {"/dev/ttyS0", "/dev/ttyUSB0", "-", "-", "/dev/parport0", "-", "-"}},
        {"nothing on the system and no options: no ports", {}, {}, {"-", "-", "-", "-", "-", "-", "-"}},
        {"more devices than ports: the first four",
         {},
         five,
         {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1", "-", "-", "-"}},
        {"a recording port alone: the system's devices stay out, of both kinds",
         {"--com1", "record:keying.txt"},
         twoAndOne,
         {"record:keying.txt", "-", "-", "-", "-", "-", "-"}},
        {"a parallel port alone leaves the serial devices out too",
         {"--lpt1", "record:lpt.txt"},
         twoAndOne,
         {"-", "-", "-", "-", "record:lpt.txt", "-", "-"}},
        {"a device named by an option is the only one",
         {"--com1=/dev/ttyUSB0"},
         twoAndOne,
         {"/dev/ttyUSB0", "-", "-", "-", "-", "-", "-"}},
        {"none keeps the port with nothing behind it",
         {"--com1", "none", "--lpt1", "none"},
         twoAndOne,
         {"none", "-", "-", "-", "none", "-", "-"}},
        {"a high port alone: the ports below it are there with none",
         {"--com3", "/dev/ttyUSB7", "--lpt2", "record:lpt.txt"},
         {},
         {"none", "none", "/dev/ttyUSB7", "-", "none", "record:lpt.txt", "-"}},
        {"a high port with system devices: the ports below it are none, not the system's",
         {"--com4", "/dev/ttyACM3"},
         twoAndOne,
         {"none", "none", "none", "/dev/ttyACM3", "-", "-", "-"}},
        {"every port set",
         {"--com1", "a", "--com2", "b", "--com3", "c", "--com4", "d", "--lpt1", "e", "--lpt2",
          "f", "--lpt3", "g"},
         five,
         {"a", "b", "c", "d", "e", "f", "g"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Options and map are new for each row, so a port set by one row cannot turn off the
        // system's devices in the next.
        LiveOptions options;
        std::string error;
        ASSERT_TRUE(ParseArguments(row.arguments, options, error)) << error;
        LivePortMap map;
        char reason[platform::ReasonSize] = "";
        ASSERT_TRUE(BuildPortMap(options, row.system, map, reason, sizeof reason)) << reason;
        EXPECT_EQ(Describe(map), row.ports);
        // The plain map holds raw pointers to the devices that the live map keeps, so it must not
        // be used after that map is gone. Comparing addresses also checks that an absent port is
        // null in both.
        const platform::PortMap plain = map.Map();
        for (int i = 0; i < platform::MaxComPorts; ++i) {
            EXPECT_EQ(plain.com[i], map.com[i].get());
        }
        for (int i = 0; i < platform::MaxLptPorts; ++i) {
            EXPECT_EQ(plain.lpt[i], map.lpt[i].get());
        }
    }
}

TEST(PortMapLive, EachTargetMakesItsKindOfDevice) {
    struct Row {
        const char* name;
        platform::PortKind kind;
        const char* target;
        const char* kindMade; // serial, parallel, recording, none
    };
    const Row rows[] = {
        {"serial device", platform::PortKind::Serial, "/dev/ttyUSB0", "serial"},
        {"parallel device", platform::PortKind::Parallel, "/dev/parport0", "parallel"},
        {"serial recording", platform::PortKind::Serial, "record:com.txt", "recording"},
        {"parallel recording", platform::PortKind::Parallel, "record:lpt.txt", "recording"},
        {"serial none", platform::PortKind::Serial, "none", "none"},
        {"parallel none", platform::PortKind::Parallel, "none", "none"},
        {"keyer in host mode", platform::PortKind::Serial, "winkeyer:/dev/ttyUSB0", "winkeyer"},
        {"keyer at 9600 baud", platform::PortKind::Serial, "winkeyer:/dev/ttyACM0:9600",
         "winkeyer"},
        {"the radio's keyer", platform::PortKind::Serial, "rig", "rig"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char reason[platform::ReasonSize] = "";
        // The parallel rows pass "COM1" too; the name has no part in what is checked for a device
        // that could be made.
        const auto device = MakePortDevice(row.kind, "COM1", row.target, reason, sizeof reason);
        ASSERT_NE(device, nullptr) << reason;
        // The description is the target exactly as given, with its prefix and baud rate, so
        // "winkeyer:/dev/ttyACM0:9600" comes back whole.
        EXPECT_STREQ(device->Describe(), row.target);
        // The casts find the class of the device behind the common pointer. A class not tried here
        // gives "other", which matches no row and so fails the comparison.
        const std::string made = dynamic_cast<SerialPortDevice*>(device.get())     ? "serial"
                                 : dynamic_cast<ParallelPortDevice*>(device.get()) ? "parallel"
                                 : dynamic_cast<RecordingPortDevice*>(device.get())
                                     ? "recording"
                                 : dynamic_cast<NonePortDevice*>(device.get()) ? "none"
                                 : dynamic_cast<WinkeyerDevice*>(device.get()) ? "winkeyer"
                                 : dynamic_cast<RigPortDevice*>(device.get())  ? "rig"
                                                                               : "other";
        EXPECT_EQ(made, row.kindMade);
        // Making a device must not open it: building a map or listing the ports would otherwise
        // already touch the hardware.
        EXPECT_FALSE(device->IsOpen());
        // Only the devices that take text have a text keyer.
        const bool takesText = made == "winkeyer" || made == "rig";
        EXPECT_EQ(device->Text() != nullptr, takesText);
    }
    // None opens, takes writes and closes.
    NonePortDevice none;
    char reason[64] = "";
    // There is no hardware that could fail, so the open succeeds and the device only has to keep
    // track of whether it is open.
    EXPECT_TRUE(none.Open(reason, sizeof reason));
    EXPECT_TRUE(none.IsOpen());
    none.WriteRegister(0x01);
    none.Close(true);
    EXPECT_FALSE(none.IsOpen());
}

TEST(PortMapLive, UnusableTargetsAreRefusedWithTheirPort) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* error;
    };
    // Each message starts with the port the option named, so a user who set several ports can tell
    // which one was refused. Where the device text itself is wrong, the message quotes it in full.
    const Row rows[] = {
        {"recording without a file", {"--com2", "record:"},
         "COM2: record: needs the name of the recording file"},
        {"parallel recording without a file", {"--lpt3=record:"},
         "LPT3: record: needs the name of the recording file"},
        {"a keyer on a parallel port", {"--lpt1", "winkeyer:/dev/ttyUSB0"},
         "LPT1: winkeyer: is a COM port's device"},
        {"the radio's keyer on a parallel port", {"--lpt2", "rig"},
         "LPT2: rig is a COM port's device"},
        {"a keyer without a device", {"--com1", "winkeyer:"},
         "COM1: winkeyer: takes DEVICE or DEVICE:BAUD (1200 to 115200), not \"winkeyer:\""},
        {"a keyer at a rate the line has not", {"--com1", "winkeyer:/dev/ttyUSB0:1234"},
         "COM1: winkeyer: takes DEVICE or DEVICE:BAUD (1200 to 115200), not "
         "\"winkeyer:/dev/ttyUSB0:1234\""},
        {"the radio's keyer without rig control", {"--com3", "rig"},
         "COM3: rig keys through rig control: give --rigctld or --rig as well"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LiveOptions options;
        std::string error;
        // Parsing accepts all of these arguments. The targets are looked at only when the map is
        // built, so the refusal has to come from BuildPortMap.
        ASSERT_TRUE(ParseArguments(row.arguments, options, error)) << error;
        LivePortMap map;
        char reason[platform::ReasonSize] = "";
        EXPECT_FALSE(BuildPortMap(options, {}, map, reason, sizeof reason));
        EXPECT_STREQ(reason, row.error);
    }
    char reason[platform::ReasonSize] = "";
    // An empty target is tried directly on MakePortDevice, which returns null and fills in the
    // reason.
    EXPECT_EQ(MakePortDevice(platform::PortKind::Serial, "COM4", "", reason, sizeof reason),
              nullptr);
    EXPECT_STREQ(reason, "COM4 needs a device, record:FILE or none");
}

TEST(PortMapLive, PortListShowsNameBaseAndDevice) {
    LiveOptions options;
    LivePortMap map;
    char reason[platform::ReasonSize] = "";
    // No options are set, so the system's devices take the ports in order: three COM ports and two
    // LPT ports, with COM4 and LPT3 absent.
    ASSERT_TRUE(BuildPortMap(options, {{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0"},
                                       {"/dev/parport0", "/dev/parport1"}},
                             map, reason, sizeof reason))
        << reason;
    const auto usable = [](std::string_view, platform::PortKind) { return std::string(); };
    // The base address belongs to the port and not to the device: /dev/ttyUSB0 shows 2F8h because
    // it is COM2. Absent ports get no line.
    EXPECT_EQ(PortListText(map.Map(), usable), "COM1  3F8h  /dev/ttyS0\n"
                                       "COM2  2F8h  /dev/ttyUSB0\n"
                                       "COM3  3E8h  /dev/ttyACM0\n"
                                       "LPT1  378h  /dev/parport0\n"
                                       "LPT2  278h  /dev/parport1\n");
    // The arrays count from 0, so com[1] is COM2 and lpt[0] is LPT1. COM1 becomes none, although
    // /dev/ttyS0 is offered again below.
    options.com[1] = {true, "record:com2.txt"};
    options.lpt[0] = {true, "none"};
    // The same map object is built a second time. Nothing of the first build may stay: COM3 and
    // LPT2 are gone from the list that follows.
    ASSERT_TRUE(BuildPortMap(options, {{"/dev/ttyS0"}, {"/dev/parport0"}}, map, reason,
                             sizeof reason))
        << reason;
    EXPECT_EQ(PortListText(map.Map(), usable), "COM1  3F8h  none\n"
                                       "COM2  2F8h  record:com2.txt\n"
                                       "LPT1  378h  none\n");
    // The form without a check function can be used here on any machine, since an empty map has no
    // device to look at.
    EXPECT_EQ(PortListText(platform::PortMap{}), "no serial or parallel ports\n");
}

// The list marks what could not be used, without opening anything (an open raises DTR).
TEST(PortMapLive, PortListMarksDevicesThatCannotBeUsed) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("talmir-list-ports-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string present = (dir / "ttyFAKE").string();
    // Creates a regular file with one byte. It exists but is not a device, which tells "not a
    // serial device" apart from "does not exist".
    std::ofstream(present).put('x');
    struct Row {
        const char* name;
        std::string description;
        platform::PortKind kind;
        std::string mark;
    };
    // An empty mark means usable. Being a character device is not enough for a serial port:
    // /dev/null is one and is refused, while /dev/ptmx passes as a tty. For a keyer the prefix
    // must be taken off before the check; with it left on, the existing file would be reported as
    // missing. A recording is judged by whether its file could be created, so k.txt need not exist
    // yet.
    const Row rows[] = {
        {"none is always usable", "none", platform::PortKind::Serial, ""},
        {"a regular file is no serial device", present, platform::PortKind::Serial,
         "not a serial device"},
        {"a regular file is no parallel port", present, platform::PortKind::Parallel,
         "not a parallel port device"},
        {"a directory", dir.string(), platform::PortKind::Serial, "not a serial device"},
        {"the null device takes writes but keys nothing", "/dev/null",
         platform::PortKind::Serial, "not a serial device"},
        {"the null device as a parallel port", "/dev/null", platform::PortKind::Parallel,
         "not a parallel port device"},
        {"a terminal device the kernel files as a tty passes", "/dev/ptmx",
         platform::PortKind::Serial, ""},
        {"a missing serial device", (dir / "ttyUSB7").string(), platform::PortKind::Serial,
         "does not exist"},
        {"a missing parallel device", (dir / "parport3").string(),
         platform::PortKind::Parallel, "does not exist"},
        {"a recording in a writable directory", "record:" + (dir / "k.txt").string(),
         platform::PortKind::Serial, ""},
        {"a recording in a missing directory", "record:" + (dir / "no/k.txt").string(),
         platform::PortKind::Parallel, "cannot be created"},
        {"a keyer's device is checked as a serial device", "winkeyer:" + present,
         platform::PortKind::Serial, "not a serial device"},
        {"a keyer's missing device", "winkeyer:" + (dir / "ttyUSB7").string() + ":9600",
         platform::PortKind::Serial, "does not exist"},
        {"a keyer on a terminal device", "winkeyer:/dev/ptmx", platform::PortKind::Serial, ""},
        {"the radio's keyer: the radio is asked when the port opens", "rig",
         platform::PortKind::Serial, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckDevice(row.description, row.kind), row.mark);
    }
    // The checks in the loop are EXPECTs, which do not end the test, so the directory is removed
    // even when a row fails.
    std::filesystem::remove_all(dir);

    // The mark follows the device on its line.
    LiveOptions options;
    options.com[0] = {true, "/dev/ttyUSB0"};
    options.lpt[0] = {true, "/dev/parport0"};
    LivePortMap map;
    char reason[platform::ReasonSize] = "";
    ASSERT_TRUE(BuildPortMap(options, {}, map, reason, sizeof reason)) << reason;
    // The answer depends on the kind alone, so the list below also shows that each port's own kind
    // is handed to the check.
    const auto noPermission = [](std::string_view, platform::PortKind kind) {
        return std::string(kind == platform::PortKind::Serial ? "serial problem"
                                                              : "parallel problem");
    };
    // The mark stands in parentheses, two spaces after the device. Here too the devices need not
    // exist, since the check function decides.
    EXPECT_EQ(PortListText(map.Map(), noPermission),
              "COM1  3F8h  /dev/ttyUSB0  (serial problem)\n"
              "LPT1  378h  /dev/parport0  (parallel problem)\n");
}

} // namespace
