#pragma once
// The stop of a start-up that must not go on: the reason on a cleared screen and again after
// the terminal is restored, and the program ends with StartRefusedExitCode. Nothing is written.

#include <string_view>

constexpr int StartRefusedExitCode = 2;

[[noreturn]] void RefuseStart(std::string_view firstLine, std::string_view secondLine);

// The two lines of a stop on a cleared screen, shown again after the terminal is restored.
void ShowStopMessage(std::string_view firstLine, std::string_view secondLine);
