/*
 * Chooses a fixed hint by testing three environment values in order, the first match winning; the
 * returned views refer to string literals, so they never dangle.
 */
#include "platform/terminal/live/multiplexer_notice.h"

#include <cstring>

namespace platform::live {
namespace {

constexpr std::string_view TmuxNotice =
    "tmux: escape-time 10; xterm: metaSendsEscape (README)";
constexpr std::string_view ScreenNotice =
    "screen: maptimeout 10; xterm: metaSendsEscape (README)";

// A variable that is present but empty counts as absent.
bool Set(const char* value) { return value != nullptr && *value != '\0'; }

bool StartsWith(const char* text, const char* start) {
    return text != nullptr && std::strncmp(text, start, std::strlen(start)) == 0;
}

} // namespace

std::string_view MultiplexerNotice(const char* tmux, const char* sty, const char* term) {
    // The variables each multiplexer sets win over TERM, which both use as "screen".
    if (Set(tmux)) {
        return TmuxNotice;
    }
    if (Set(sty)) {
        return ScreenNotice;
    }
    // Only the prefix counts, so "tmux-256color" matches too; a null term fails both tests and
    // gives the empty result.
    if (StartsWith(term, "tmux")) {
        return TmuxNotice;
    }
    if (StartsWith(term, "screen")) {
        return ScreenNotice;
    }
    return {};
}

} // namespace platform::live
