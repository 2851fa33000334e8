#pragma once
// The stop of a start-up that must not go on: the reason on a cleared screen, a key to
// acknowledge it, and the program ends with StartRefusedExitCode. Nothing is written.

#include <string_view>

constexpr int StartRefusedExitCode = 2;

[[noreturn]] void RefuseStart(std::string_view firstLine, std::string_view secondLine);
