/*
 * Turns the command-line options and a scan of the system's ports into a port map, then renders
 * that map as text. ListPorts writes to out only once the map is built; a failed build leaves out
 * untouched and puts one message on err. PortListText does no I/O of its own, so the same map can
 * be rendered without a stream.
 */
#include "console/platform/live/list_ports.h"

#include "console/platform/exit_codes.h"
#include "console/platform/live/port_map.h"
#include "console/platform/port_lines.h"

namespace platform::live {
namespace {

void AddLine(std::string& text, std::string_view name, std::uint16_t base,
             const PortDevice& device) {
    char line[32];
    // The precision bounds the read, since a string_view need not end in a NUL. The device
    // description is appended separately, so its length is not limited by this buffer.
    std::snprintf(line, sizeof line, "%.*s  %03Xh  ", static_cast<int>(name.size()),
                  name.data(), static_cast<unsigned>(base));
    text += line;
    text += device.Describe();
    text += '\n';
}

} // namespace

std::string PortListText(const PortMap& map) {
    std::string text;
    for (int i = 0; i < MaxComPorts; ++i) {
        if (map.com[i] != nullptr) {
            AddLine(text, PortName(PortKind::Serial, i), ComBaseAddresses[i], *map.com[i]);
        }
    }
    for (int i = 0; i < MaxLptPorts; ++i) {
        if (map.lpt[i] != nullptr) {
            AddLine(text, PortName(PortKind::Parallel, i), LptBaseAddresses[i],
                    *map.lpt[i]);
        }
    }
    if (text.empty()) {
        text = "no serial or parallel ports\n";
    }
    return text;
}

int ListPorts(const LiveOptions& options, std::FILE* out, std::FILE* err) {
    LivePortMap ports;
    std::string error;
    if (!BuildPortMap(options, ScanSystemPorts(), ports, error)) {
        std::fprintf(err, "talmir: %s\n", error.c_str());
        return ExitUsage;
    }
    std::fputs(PortListText(ports.Map()).c_str(), out);
    return ExitRegular;
}

} // namespace platform::live
