#pragma once
// The PC character set, code page 437: each byte as its Unicode character (the control range
// as the glyphs the PC shows), and back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte of a Unicode character in code page 437, when it has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

void AppendUtf8(std::string& out, char32_t character);
// A code page 437 text as UTF-8.
std::string Cp437ToUtf8(std::string_view text);

} // namespace platform
