#pragma once
// The rotator daemon's network protocol (hamlib's rotctld), the plain form, pure:
//   "p\n"          -> "<azimuth>\n<elevation>\n", numbers such as 123.400000
//   "P <az> <el>\n" -> "RPRT 0\n"
// and "RPRT <negative code>\n" instead of an answer when the daemon refuses.

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform::net {

// The request to turn to an azimuth at elevation 0, in text (room for 32 characters).
std::size_t FormatTurnRequest(int azimuthDegrees, char* text, std::size_t size);

// An answer line that is "RPRT n": n; otherwise none.
std::optional<int> ReportCode(std::string_view line);

// A line of the position's answer: the number in whole degrees (rounded); none for a line
// that is no number in -360..450 (rotctld gives azimuths past 360 for some rotators).
std::optional<int> PositionDegrees(std::string_view line);

// An azimuth folded into 0..359.
int FoldAzimuth(int degrees);

} // namespace platform::net
