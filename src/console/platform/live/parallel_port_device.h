#pragma once
// A parallel port's device on Linux: a ppdev device (/dev/parportN) whose control register
// takes bits 0 to 3 of the port's control register as the program writes them.
//
// On a PC port the lines STROBE (pin 1), AUTOFEED (pin 14) and SELECT IN (pin 17) are
// inverted by the hardware: a set bit drives its pin low. ppdev's control register is that
// same register (its PC driver writes the byte to the port as it is, and drivers of other
// port hardware behave as a PC port would), so the byte goes through unchanged and the
// pins do what they did on the PC the program was written for.

#include <atomic>
#include <cstdint>
#include <string>

#include "console/platform/ports.h"

namespace platform::live {

class ParallelPortDevice final : public PortDevice {
public:
    explicit ParallelPortDevice(std::string path) : path_(std::move(path)) {}
    ~ParallelPortDevice() override { Close(false); }
    ParallelPortDevice(const ParallelPortDevice&) = delete;
    ParallelPortDevice& operator=(const ParallelPortDevice&) = delete;

    const char* Describe() const override { return path_.c_str(); }
    // Opens and claims the port, then puts the key up (SELECT IN set), keeping the other
    // control bits as the port had them.
    bool Open(char* reason, std::size_t reasonSize) override;
    bool IsOpen() const override { return fd_.load() >= 0; }
    // Writes bits 0 to 3 when they change; the port's interrupt and direction bits are not
    // the program's to set.
    void WriteRegister(std::uint8_t value) override;
    // SELECT IN set (key up), STROBE and AUTOFEED cleared, the port released and closed;
    // only ioctl and close, so also safe in a signal handler.
    void Close(bool crash) override;

    int LastError() const { return lastError_.load(); }

private:
    void Apply(int fd, std::uint8_t value);

    std::string path_;
    std::atomic<int> fd_{-1};
    // Set while a register write uses the descriptor, so that a close waits for it.
    std::atomic<bool> busy_{false};
    int control_ = 0; // bits 0..3 as last written
    std::atomic<int> lastError_{0};
};

} // namespace platform::live
