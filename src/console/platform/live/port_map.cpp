/*
 * Turns the port options and the machine's own devices into one device object for each COM and LPT
 * port. ScanSystemPorts lists the device paths; BuildPortMap decides whether they may be used at
 * all and runs MapKind for the serial and then the parallel ports. MapKind settles a target text
 * for each port, and MakePortDevice turns that text into an object without opening it. The
 * LivePortMap owns the objects, and Map hands out plain pointers to them.
 */
#include "console/platform/live/port_map.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "console/platform/live/parallel_port_device.h"
#include "console/platform/live/recording_port_device.h"
#include "console/platform/live/rig_port_device.h"
#include "console/platform/live/serial_port_device.h"
#include "console/platform/live/winkeyer_device.h"
#include "console/platform/port_lines.h"
#include "console/platform/reason.h"

namespace platform::live {
namespace {

namespace fs = std::filesystem;

// The number after prefix when name is prefix followed by digits only, or -1.
long NumberAfter(std::string_view name, std::string_view prefix) {
    // A name equal to the bare prefix has no number and is refused too.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) {
        return -1;
    }
    const std::string_view digits = name.substr(prefix.size());
    long number = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The end check refuses trailing text: "ttyS1x" parses as 1 but stops at the x. A minus sign
    // does parse, and NumberedEntries drops the negative result.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return -1;
    }
    return number;
}

// The numbers of the entries of a directory named prefix + number, in order.
std::vector<long> NumberedEntries(const fs::path& directory, std::string_view prefix) {
    std::vector<long> numbers;
    std::error_code error;
    // A directory that is missing or unreadable sets error and gives an empty list; an error on
    // the way ends the walk with the numbers found so far.
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const long number = NumberAfter(it->path().filename().string(), prefix);
        if (number >= 0) {
            numbers.push_back(number);
        }
    }
    // Directory order is unspecified, and sorting numbers rather than names puts ttyS2 before
    // ttyS10.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// A UART the kernel found: its type file holds a nonzero type (0 is "unknown": a ttyS the
// driver made with no hardware behind it).
bool UartPresent(const fs::path& ttyDirectory) {
    std::ifstream typeFile(ttyDirectory / "type");
    long type = 0;
    // A missing or unreadable type file fails the extraction and counts as no UART.
    return static_cast<bool>(typeFile >> type) && type > 0;
}

// Looks in the dev directory given but always writes the path under /dev, so a scan of another
// root yields the same paths as the running system would.
void AddDevices(std::vector<std::string>& paths, const fs::path& dev, std::string_view prefix) {
    for (long number : NumberedEntries(dev, prefix)) {
        paths.push_back("/dev/" + std::string(prefix) + std::to_string(number));
    }
}

} // namespace

SystemPorts ScanSystemPorts(const std::string& root) {
    const fs::path base(root.empty() ? "/" : root);
    const fs::path ttyClass = base / "sys/class/tty";
    const fs::path dev = base / "dev";
    SystemPorts ports;
    for (long number : NumberedEntries(ttyClass, "ttyS")) {
        if (UartPresent(ttyClass / ("ttyS" + std::to_string(number)))) {
            ports.serial.push_back("/dev/ttyS" + std::to_string(number));
        }
    }
    // Appended after the UARTs, so with no port options a USB adapter takes a COM number only
    // after the built-in ports have theirs.
    AddDevices(ports.serial, dev, "ttyUSB");
    AddDevices(ports.serial, dev, "ttyACM");
    AddDevices(ports.parallel, dev, "parport");
    return ports;
}

// The pointers stay owned by this object, so the result must not outlive it or a rebuild of its
// devices. A port without a device comes out as nullptr.
PortMap LivePortMap::Map() const {
    PortMap map;
    for (int i = 0; i < MaxComPorts; ++i) {
        map.com[i] = com[i].get();
    }
    for (int i = 0; i < MaxLptPorts; ++i) {
        map.lpt[i] = lpt[i].get();
    }
    return map;
}

// The fixed words and prefixes are tried first; whatever matches none of them is taken as a device
// path, and whether it exists shows only when the device is opened. For example "record:a.txt"
// gives a recording to "a.txt", while "/dev/ttyS0" falls through to the last lines, where kind
// picks the class.
std::unique_ptr<PortDevice> MakePortDevice(PortKind kind, const std::string& portName,
                                           const std::string& target, char* reason,
                                           std::size_t reasonSize,
                                           const winkeyer::PttTiming& keyerPtt) {
    constexpr std::string_view Record = "record:";
    if (target.empty()) {
        FormatReason(reason, reasonSize, "%s needs a device, record:FILE or none",
                     portName.c_str());
        return nullptr;
    }
    if (target == "none") {
        return std::make_unique<NonePortDevice>();
    }
    if (target.compare(0, Record.size(), Record) == 0) {
        if (target.size() == Record.size()) {
            FormatReason(reason, reasonSize, "%s: record: needs the name of the recording file",
                         portName.c_str());
            return nullptr;
        }
        return std::make_unique<RecordingPortDevice>(kind, portName,
                                                     target.substr(Record.size()));
    }
    constexpr std::string_view Winkeyer = "winkeyer:";
    const bool winkeyer = target.compare(0, Winkeyer.size(), Winkeyer) == 0;
    // Checked before the device is made, since on an LPT port these targets would otherwise reach
    // the path case or get a serial device.
    if ((winkeyer || target == "rig") && kind != PortKind::Serial) {
        FormatReason(reason, reasonSize, "%s: %s is a COM port's device", portName.c_str(),
                     winkeyer ? "winkeyer:" : "rig");
        return nullptr;
    }
    if (target == "rig") {
        return std::make_unique<RigPortDevice>();
    }
    if (winkeyer) {
        std::string device;
        int baud = 0;
        if (!ParseWinkeyerTarget(target.substr(Winkeyer.size()), device, baud)) {
            FormatReason(reason, reasonSize,
                         "%s: winkeyer: takes DEVICE or DEVICE:BAUD (1200 to 115200), not \"%s\"",
                         portName.c_str(), target.c_str());
            return nullptr;
        }
        return std::make_unique<WinkeyerDevice>(device, baud, keyerPtt);
    }
    if (kind == PortKind::Serial) {
        return std::make_unique<SerialPortDevice>(target);
    }
    return std::make_unique<ParallelPortDevice>(target);
}

// The text after the last colon must be a baud rate, so a path that itself holds a colon needs its
// rate written out: "/dev/x:1.0" is refused, but "/dev/x:1.0:1200" gives "/dev/x:1.0" and 1200. An
// empty rate fails as well. The outputs are written even on failure, so use them only after true.
bool ParseWinkeyerTarget(const std::string& value, std::string& device, int& baud) {
    device = value;
    baud = winkeyer::DefaultBaud;
    const std::size_t colon = value.rfind(':');
    if (colon != std::string::npos) {
        const std::string_view digits = std::string_view(value).substr(colon + 1);
        int number = 0;
        const auto [end, problem] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (problem != std::errc() || end != digits.data() + digits.size() ||
            BaudConstant(number) == 0) {
            return false;
        }
        device = value.substr(0, colon);
        baud = number;
    }
    return !device.empty();
}

namespace {

// One kind's ports: the options' targets, or else the system's devices in order (the caller
// passes none when an option names a port), then "none" below the highest port that has a
// device.
bool MapKind(PortKind kind, const PortMapping* options, int count,
             const std::vector<std::string>& system, std::unique_ptr<PortDevice>* devices,
             const winkeyer::PttTiming& keyerPtt, char* reason, std::size_t reasonSize) {
    std::vector<std::string> targets(static_cast<std::size_t>(count));
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        if (options[i].set) {
            // A named port uses up no system device; next moves on only when one is handed out.
            // System devices beyond count are left out.
            targets[static_cast<std::size_t>(i)] = options[i].target;
        } else if (next < system.size()) {
            targets[static_cast<std::size_t>(i)] = system[next++];
        }
    }
    int highest = -1;
    for (int i = 0; i < count; ++i) {
        // A port set to an empty target counts as well, so that it reaches MakePortDevice and is
        // reported instead of being passed over.
        if (!targets[static_cast<std::size_t>(i)].empty() || options[i].set) {
            highest = i;
        }
    }
    // With only the third of four ports named, highest is 2: the first two get "none", the third
    // its device, and the fourth stays null. On failure the ports before the bad one already hold
    // new devices, so the map must not be used after false.
    for (int i = 0; i < count; ++i) {
        devices[i].reset();
        if (i > highest) {
            continue;
        }
        const std::string& target = targets[static_cast<std::size_t>(i)];
        const bool unset = target.empty() && !options[i].set;
        devices[i] = MakePortDevice(kind, std::string(PortName(kind, i)),
                                    unset ? "none" : target, reason, reasonSize, keyerPtt);
        if (devices[i] == nullptr) {
            return false;
        }
    }
    return true;
}

} // namespace

// A port set to "none" counts as named, so --com1 none alone is enough to keep the system's
// devices out.
bool AnyPortNamed(const LiveOptions& options) {
    const auto set = [](const PortMapping& option) { return option.set; };
    return std::any_of(std::begin(options.com), std::end(options.com), set) ||
           std::any_of(std::begin(options.lpt), std::end(options.lpt), set);
}

bool BuildPortMap(const LiveOptions& options, const SystemPorts& system, LivePortMap& map,
                  char* reason, std::size_t reasonSize) {
    // Tested here because MakePortDevice sees only the target, not whether rig control was
    // configured.
    for (int i = 0; i < MaxComPorts; ++i) {
        if (options.com[i].set && options.com[i].target == "rig" && !options.rig.set) {
            const std::string_view port = PortName(PortKind::Serial, i);
            return FormatReason(
                reason, reasonSize,
                "%.*s: rig keys through rig control: give --rigctld or --rig as well",
                static_cast<int>(port.size()), port.data());
        }
    }
    // A port named on the command line says which ports this run may key: the machine's
    // own devices stay out of the map, so that a practice run with a recording port cannot
    // reach a real transmitter through a port the operator never named.
    const SystemPorts none;
    const SystemPorts& unnamed = AnyPortNamed(options) ? none : system;
    // The parallel ports are left untouched when a serial target fails, and reason then tells of
    // the serial one.
    return MapKind(PortKind::Serial, options.com, MaxComPorts, unnamed.serial, map.com,
                   options.keyerPtt, reason, reasonSize) &&
           MapKind(PortKind::Parallel, options.lpt, MaxLptPorts, unnamed.parallel, map.lpt,
                   options.keyerPtt, reason, reasonSize);
}

} // namespace platform::live
