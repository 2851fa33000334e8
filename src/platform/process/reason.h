#pragma once
// The one way a refusal is told: into the caller's buffer, never more than reasonSize bytes
// with the terminating zero, and without allocating, so that the same call serves the
// start-up and the paths that run while the contest does.

#include <cstddef>

namespace platform {

// Writes the printf-formatted text into reason (cut to fit, always terminated); nothing
// when reason is null or reasonSize is 0. Returns false, so that a refusal can end with
// `return FormatReason(...)`.
bool FormatReason(char* reason, std::size_t reasonSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Room enough for every reason the start-up and the command line give, paths included.
constexpr std::size_t ReasonSize = 512;

} // namespace platform
