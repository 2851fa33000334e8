/*
 * Prints the ports the program would see and what keeps each device from being used. ListPorts
 * builds the port map from the options and the system scan, PortListText turns its occupied
 * entries into lines, and the check passed in supplies the mark at the end of a line. CheckDevice
 * sorts a description by its form and asks only the file system, through stat, access and sysfs,
 * so no device is opened. An empty string means no problem throughout.
 */
#include "platform/ports/live/list_ports.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/process/exit_codes.h"
#include "platform/ports/live/port_map.h"
#include "platform/ports/port_lines.h"
#include "platform/process/reason.h"

namespace platform::live {
namespace {

constexpr std::string_view RecordPrefix = "record:";
constexpr std::string_view WinkeyerPrefix = "winkeyer:";

// An existing file must be writable itself; a missing one needs a directory that can be written
// to, since the recording would be created there. Nothing is created by the check.
std::string CheckRecording(const std::string& file) {
    if (access(file.c_str(), F_OK) == 0) {
        return access(file.c_str(), W_OK) == 0 ? "" : "cannot be written";
    }
    std::string directory = std::filesystem::path(file).parent_path().string();
    // A bare file name such as "keying.txt" has no parent path and belongs to the current
    // directory.
    if (directory.empty()) {
        directory = ".";
    }
    return access(directory.c_str(), W_OK) == 0 ? "" : "cannot be created";
}

// The class the kernel files a character device under ("tty", "ppdev", "mem"), from its
// entry in /sys/dev/char; empty where sysfs does not say.
std::string DeviceClass(const struct stat& status) {
    // The entry is a link whose last component is the class: for device 4:64 the link under
    // /sys/dev/char/4:64 ends in "tty".
    const std::string entry = "/sys/dev/char/" + std::to_string(major(status.st_rdev)) + ":" +
                              std::to_string(minor(status.st_rdev)) + "/subsystem";
    // With an error code given, a missing entry is reported through it instead of as an exception.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry, error);
    return error ? std::string() : target.filename().string();
}

// A path that is no device of the port's kind (a file, a directory, /dev/null) would take
// the keying without a word.
bool WrongKindOfDevice(const struct stat& status, PortKind kind) {
    if (!S_ISCHR(status.st_mode)) {
        return true;
    }
    const std::string deviceClass = DeviceClass(status);
    // An unknown class passes, so a system without the sysfs entry does not have its devices
    // marked as wrong.
    return !deviceClass.empty() && deviceClass != (kind == PortKind::Serial ? "tty" : "ppdev");
}

// The order picks the message: existence first, then the kind, then permission, so that joining a
// group is advised only for a device not found to be of the wrong kind. stat follows links, so a
// link is judged by the device it leads to.
std::string CheckDevicePath(const std::string& path, PortKind kind) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return "does not exist";
    }
    if (WrongKindOfDevice(status, kind)) {
        return kind == PortKind::Serial ? "not a serial device" : "not a parallel port device";
    }
    if (access(path.c_str(), R_OK | W_OK) != 0) {
        return kind == PortKind::Serial ? "no permission: join the group dialout"
                                        : "no permission: join the group lp";
    }
    return "";
}

void AddLine(std::string& text, std::string_view name, std::uint16_t base, const PortDevice& device,
             PortKind kind, DeviceCheck check) {
    char line[32];
    // The base address takes at least three hex digits, as in "COM1  3F8h  ". The description is
    // appended separately because its length has no bound that fits this buffer.
    std::snprintf(line, sizeof line, "%.*s  %03Xh  ", static_cast<int>(name.size()), name.data(),
                  static_cast<unsigned>(base));
    text += line;
    text += device.Describe();
    const std::string problem = check(device.Describe(), kind);
    if (!problem.empty()) {
        text += "  (" + problem + ")";
    }
    text += '\n';
}

} // namespace

std::string CheckDevice(std::string_view description, PortKind kind) {
    if (description == "none") {
        return "";
    }
    if (description == "rig") {
        return ""; // the radio is asked when the port opens
    }
    if (description.starts_with(WinkeyerPrefix)) {
        std::string device;
        int baud = 0;
        // Only the device part is checked; the baud rate is split off and not judged here.
        ParseWinkeyerTarget(std::string(description.substr(WinkeyerPrefix.size())), device, baud);
        return CheckDevicePath(device, kind);
    }
    if (description.starts_with(RecordPrefix)) {
        return CheckRecording(std::string(description.substr(RecordPrefix.size())));
    }
    // Whatever has none of the forms above is taken as a path, so a new form has to be tested
    // before this line.
    return CheckDevicePath(std::string(description), kind);
}

std::string PortListText(const PortMap& map, DeviceCheck check) {
    std::string text;
    // Serial ports come first, each group in index order; an entry without a device gets no line.
    for (int i = 0; i < MaxComPorts; ++i) {
        if (map.com[i] != nullptr) {
            AddLine(text, PortName(PortKind::Serial, i), ComBaseAddresses[i], *map.com[i],
                    PortKind::Serial, check);
        }
    }
    for (int i = 0; i < MaxLptPorts; ++i) {
        if (map.lpt[i] != nullptr) {
            AddLine(text, PortName(PortKind::Parallel, i), LptBaseAddresses[i], *map.lpt[i],
                    PortKind::Parallel, check);
        }
    }
    if (text.empty()) {
        text = "no serial or parallel ports\n";
    }
    return text;
}

int ListPorts(const LiveOptions& options, std::FILE* out, std::FILE* err) {
    LivePortMap ports;
    char reason[ReasonSize] = "";
    // On failure nothing goes to out; the reason goes to err and the usage exit code is returned.
    if (!BuildPortMap(options, ScanSystemPorts(), ports, reason, sizeof reason)) {
        std::fprintf(err, "talmir: %s\n", reason);
        return ExitUsage;
    }
    std::fputs(PortListText(ports.Map()).c_str(), out);
    std::fputs(AnyPortNamed(options)
                   ? "Only the ports named by --com1 .. --lpt3 exist in this run.\n"
                   : "The machine's own devices in order; naming any port with --com1 .. "
                     "--lpt3\nleaves them out.\n",
               out);
    return ExitRegular;
}

} // namespace platform::live
