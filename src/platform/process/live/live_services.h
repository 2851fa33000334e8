#pragma once
// Start-up of the live PC services: the terminal (display and keyboard), the signals, the
// clock, heap, files, program and speaker, installed as the services the program runs on.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/process/live/live_options.h"

namespace platform::live {

// Takes the terminal and installs every live service; false, with the message in reason,
// when the program cannot run here (no terminal, an unknown terminal type).
bool InstallLiveServices(const LiveOptions& options, char* reason, std::size_t reasonSize);

// The one-line notice of the side-tone choice (for example "Brak dzwieku: podklad CW wylaczony"), empty when
// the tone works as asked; the program shows it on its message line at start-up.
std::string_view LiveToneNotice();

} // namespace platform::live
