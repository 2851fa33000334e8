#pragma once
// A serial port's device on Linux: a tty whose modem-control lines DTR and RTS follow bits 0
// and 1 of the port's modem control register. OUT2 (bit 3) has no line a Linux program can
// drive and is left alone.

#include <string>

#include "platform/ports/live/device_file_port.h"

namespace platform::live {

class SerialPortDevice final : public DeviceFilePort {
public:
    explicit SerialPortDevice(std::string path) : DeviceFilePort(std::move(path)) {}
    ~SerialPortDevice() override { Close(false); }

private:
    // Without becoming the controlling terminal and without waiting for carrier.
    int OpenFlags() const override;
    // Drops DTR and RTS at once, which Linux raises on open, and sets hang-up on close.
    bool Prepare(int fd, char* reason, std::size_t reasonSize) override;
    // Calls the system only when DTR or RTS changes.
    void Apply(int fd, std::uint8_t value) override;
    // Drops DTR and RTS; one ioctl.
    void Release(int fd, bool crash) override;

    int lines_ = 0;      // TIOCM_DTR | TIOCM_RTS as last set
    int otherLines_ = 0; // the output lines we do not drive, as the driver had them
};

// Sets up a tty opened for keying: DTR and RTS dropped (the other output lines kept as the
// driver had them, returned in otherLines) and hang-up on close set. False with the reason.
bool PrepareSerialLines(int fd, const std::string& path, int& otherLines, char* reason,
                        std::size_t reasonSize);

} // namespace platform::live
