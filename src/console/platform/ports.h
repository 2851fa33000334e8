#pragma once
// I/O ports and the BIOS data area, emulated. The BIOS data area (segment 40h) lists the
// serial and parallel ports of the port map; port 40h takes the timer divisor (low byte,
// then high byte), port 20h the end-of-interrupt acknowledgement, and the serial modem
// control registers (base + 4) and parallel control registers (base + 2) reach the port's
// device. Every register keeps a shadow, so a read gives what was last written.

#include <cstdint>

namespace platform {

std::uint8_t PortIn(std::uint16_t port);
void PortOut(std::uint16_t port, std::uint8_t value);

std::uint8_t BiosDataByte(std::uint16_t offset);
std::uint16_t BiosDataWord(std::uint16_t offset);

} // namespace platform
