#pragma once
// The control lines of a port register as the keying record names them, shared by every
// recording port so that the file recorder and the tests' recorder use the same words: a
// serial modem-control register drives DTR (bit 0), RTS (bit 1) and OUT2 (bit 3); a parallel
// control register STROBE (bit 0), AUTOFEED (bit 1) and SELECTIN (bit 3). A line's level is
// its register bit (1 = set), not the voltage at the pin: SELECTIN 1 is key up.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ports/ports.h"

namespace platform {

constexpr int PortLineCount = 3;

struct PortLine {
    std::uint8_t mask = 0;
    std::string_view name;
};

// The three lines of a kind, in bit order.
const PortLine* PortLines(PortKind kind);

struct LineChange {
    std::string_view line;
    bool level = false;
};

// The lines that differ between two register values, in bit order; returns how many (0..3).
// Bits that are no line of the kind are ignored.
int ChangedLines(PortKind kind, std::uint8_t before, std::uint8_t after,
                 LineChange (&changes)[PortLineCount]);

// "COM1".."COM4", "LPT1".."LPT3" for a 0-based index; empty outside.
std::string_view PortName(PortKind kind, int index);

// One line of a keying record: seconds with six decimals, the port, the line and its level,
// ending in a line feed, for example "12.345678 COM1 DTR 1\n". Returns its length, or 0 when
// it does not fit. Allocates nothing and calls no library formatter, so a recorder may use it
// at tick level and in a crash handler.
std::size_t FormatLineChange(char* out, std::size_t size, std::int64_t micros,
                             std::string_view port, std::string_view line, bool level);

} // namespace platform
