/*
 * Names the control lines of a port register and formats their changes for a keying record.
 * ChangedLines compares two register values through the table of the port's kind, and
 * FormatLineChange builds the text in the caller's buffer with Put and PutDigits, which share a
 * write position and refuse whatever would overrun it.
 */
#include "platform/ports/port_lines.h"

namespace platform {
namespace {

constexpr PortLine SerialLines[PortLineCount] = {
    {0x01, "DTR" },
    {0x02, "RTS" },
    {0x08, "OUT2"}
};
// Bit 2 is in neither table, so a change of it alone is never reported.
constexpr PortLine ParallelLines[PortLineCount] = {
    {0x01, "STROBE"  },
    {0x02, "AUTOFEED"},
    {0x08, "SELECTIN"}
};

constexpr std::string_view ComNames[MaxComPorts] = {"COM1", "COM2", "COM3", "COM4"};
constexpr std::string_view LptNames[MaxLptPorts] = {"LPT1", "LPT2", "LPT3"};

// Appends text at out[at..]; false when it does not fit.
bool Put(char* out, std::size_t size, std::size_t& at, std::string_view text) {
    // at never exceeds size, so the subtraction cannot wrap.
    if (text.size() > size - at) {
        return false;
    }
    for (char c : text) {
        out[at++] = c;
    }
    return true;
}

bool PutDigits(char* out, std::size_t size, std::size_t& at, std::uint64_t value, int minDigits) {
    // Twenty digits hold the largest 64-bit value. They are collected lowest first and copied out
    // in reverse; 42 with six digits asked for gives "000042".
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < 20);
    while (count < minDigits && count < 20) {
        digits[count++] = '0';
    }
    if (static_cast<std::size_t>(count) > size - at) {
        return false;
    }
    while (count > 0) {
        out[at++] = digits[--count];
    }
    return true;
}

} // namespace

const PortLine* PortLines(PortKind kind) {
    return kind == PortKind::Serial ? SerialLines : ParallelLines;
}

// Going from 01h to 0Ah on a serial port gives DTR 0, RTS 1 and OUT2 1, and returns 3.
int ChangedLines(PortKind kind, std::uint8_t before, std::uint8_t after,
                 LineChange (&changes)[PortLineCount]) {
    const PortLine* lines = PortLines(kind);
    int count = 0;
    for (int i = 0; i < PortLineCount; ++i) {
        const std::uint8_t mask = lines[i].mask;
        if ((before & mask) != (after & mask)) {
            changes[count++] = {lines[i].name, (after & mask) != 0};
        }
    }
    return count;
}

std::string_view PortName(PortKind kind, int index) {
    if (kind == PortKind::Serial) {
        return index >= 0 && index < MaxComPorts ? ComNames[index] : std::string_view{};
    }
    return index >= 0 && index < MaxLptPorts ? LptNames[index] : std::string_view{};
}

std::size_t FormatLineChange(char* out, std::size_t size, std::int64_t micros,
                             std::string_view port, std::string_view line, bool level) {
    if (out == nullptr) {
        return 0;
    }
    // Negating as unsigned also covers the most negative value, which has no positive counterpart
    // in the signed type.
    const std::uint64_t magnitude =
        micros < 0 ? 0 - static_cast<std::uint64_t>(micros) : static_cast<std::uint64_t>(micros);
    std::size_t at = 0;
    // The chain stops at the first piece that does not fit; out may then hold a partial line, but
    // 0 is returned. No terminating zero is written, so callers must use the length.
    const bool fits =
        (micros >= 0 || Put(out, size, at, "-")) &&
        PutDigits(out, size, at, magnitude / 1'000'000, 1) && Put(out, size, at, ".") &&
        PutDigits(out, size, at, magnitude % 1'000'000, 6) && Put(out, size, at, " ") &&
        Put(out, size, at, port) && Put(out, size, at, " ") && Put(out, size, at, line) &&
        Put(out, size, at, level ? " 1\n" : " 0\n");
    return fits ? at : 0;
}

} // namespace platform
