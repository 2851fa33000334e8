#pragma once
// The port list of --list-ports: one line per port the program will see, its name, its base
// address and what stands behind it, with a mark on a device that cannot be used, e.g.
//     COM1  3F8h  /dev/ttyS0
//     COM2  2F8h  /dev/ttyUSB0  (does not exist)
//     LPT1  378h  none

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/process/live/live_options.h"
#include "platform/ports/ports.h"

namespace platform::live {

// What keeps the device a port is mapped to (its description: a path, "record:FILE" or
// "none") from being used, told without opening it, since an open raises DTR and RTS; empty
// when it looks usable.
using DeviceCheck = std::string (*)(std::string_view description, PortKind kind);
std::string CheckDevice(std::string_view description, PortKind kind);

std::string PortListText(const PortMap& map, DeviceCheck check = CheckDevice);

// Builds the map from the options and the system and prints it to out; the exit code of the
// program (0, or 2 after a message on err for an unusable option).
int ListPorts(const LiveOptions& options, std::FILE* out, std::FILE* err);

} // namespace platform::live
