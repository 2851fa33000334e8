#pragma once
// The stop of a start-up that must not go on: the reason in Polish on a cleared screen, an
// English explanation on stderr once the terminal is restored, and an exit code of its own
// (platform::ExitCode). Nothing is written.

#include <string_view>

[[noreturn]] void RefuseStart(std::string_view firstLine, std::string_view secondLine, int exitCode,
                              std::string_view explanation);

// The two lines of a stop on a cleared screen; the explanation (English, lines ended by
// '\n') is what the restored terminal shows.
void ShowStopMessage(std::string_view firstLine, std::string_view secondLine,
                     std::string_view explanation);
