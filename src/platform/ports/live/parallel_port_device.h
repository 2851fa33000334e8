#pragma once
// A parallel port's device on Linux: a ppdev device (/dev/parportN) whose control register
// takes bits 0 to 3 of the port's control register as the program writes them.
//
// On a PC port the lines STROBE (pin 1), AUTOFEED (pin 14) and SELECT IN (pin 17) are
// inverted by the hardware: a set bit drives its pin low. ppdev's control register is that
// same register (its PC driver writes the byte to the port as it is, and drivers of other
// port hardware behave as a PC port would), so the byte goes through unchanged and the
// pins do what they did on the PC the program was written for.

#include <string>

#include "platform/ports/live/device_file_port.h"

namespace platform::live {

class ParallelPortDevice final : public DeviceFilePort {
public:
    explicit ParallelPortDevice(std::string path) : DeviceFilePort(std::move(path)) {}
    ~ParallelPortDevice() override { Close(false); }

private:
    int OpenFlags() const override;
    // Claims the port, then puts the key up (SELECT IN set), keeping the other control bits
    // as the port had them.
    bool Prepare(int fd, char* reason, std::size_t reasonSize) override;
    // Writes bits 0 to 3 when they change; the port's interrupt and direction bits are not
    // the program's to set.
    void Apply(int fd, std::uint8_t value) override;
    // SELECT IN set (key up), STROBE and AUTOFEED cleared, the port released; only ioctl.
    void Release(int fd, bool crash) override;

    int control_ = 0; // bits 0..3 as last written
};

} // namespace platform::live
