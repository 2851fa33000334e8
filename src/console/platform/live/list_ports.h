#pragma once
// The port list of --list-ports: one line per port the program will see, its name, its base
// address and what stands behind it, e.g.
//     COM1  3F8h  /dev/ttyS0
//     LPT1  378h  none

#include <cstdio>
#include <string>

#include "console/platform/live/live_options.h"
#include "console/platform/ports.h"

namespace platform::live {

std::string PortListText(const PortMap& map);

// Builds the map from the options and the system and prints it to out; the exit code of the
// program (0, or 2 after a message on err for an unusable option).
int ListPorts(const LiveOptions& options, std::FILE* out, std::FILE* err);

} // namespace platform::live
