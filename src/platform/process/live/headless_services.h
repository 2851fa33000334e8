#pragma once
// The live services without the terminal: files of the current directory, the heap, the
// clock and the arguments, for runs that read and write the contest's files and print to
// standard output (the post-contest summary). The text page stays in memory, unshown.
// SIGXFSZ is ignored, as in the live program.

#include <string>
#include <vector>

namespace platform::live {

void InstallHeadlessServices(std::vector<std::string> arguments);

} // namespace platform::live
