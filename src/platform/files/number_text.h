#pragma once
// Numbers read from text: leading blanks skipped, one '+' or '-' allowed, '$' before
// hexadecimal digits; anything else, an empty text included, is an error (nullopt). Values
// beyond 32 bits are errors too.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

std::optional<std::int64_t> ParseInteger(std::string_view text);

} // namespace platform
