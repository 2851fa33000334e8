#pragma once
// Inside tmux or GNU screen the keys pass through the multiplexer, which holds a lone Escape
// for a while (tmux half a second, screen 300 ms) and keeps to itself the request that Alt
// send Escape, so a default xterm outside gives Alt with a letter as a Latin-1 character.
// The program says once at start what to set; the README gives the settings in full.

#include <string_view>

namespace platform::live {

// The notice for the environment's TMUX, STY and TERM (each may be null), or an empty text
// outside a multiplexer.
std::string_view MultiplexerNotice(const char* tmux, const char* sty, const char* term);

} // namespace platform::live
