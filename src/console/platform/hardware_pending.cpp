// Temporary stand-ins for the emulated interrupt table, ports and timer while they are being
// written; removed when they land.
#include "console/platform/interrupts.h"
#include "console/platform/ports.h"
#include "console/platform/timer.h"

namespace platform {
TickLock tickLock;
InterruptVector GetVector(std::uint8_t) { return {}; }
void SetVector(std::uint8_t, InterruptVector) {}
void InstallRoutine(std::uint8_t, InterruptRoutine) {}
void RaiseInterrupt(std::uint8_t) {}
void ResetInterruptVectors() {}
std::uint8_t PortIn(std::uint16_t) { return 0; }
void PortOut(std::uint16_t, std::uint8_t) {}
std::uint8_t BiosDataByte(std::uint16_t) { return 0; }
std::uint16_t BiosDataWord(std::uint16_t) { return 0; }
void InstallPortMap(const PortMap&) {}
bool OpenKeyingDevice(std::uint16_t, char*, std::size_t) { return false; }
void CloseAllPortDevices(bool) {}
std::uint32_t EndOfInterruptCount() { return 0; }
} // namespace platform
