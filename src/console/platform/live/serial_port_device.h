#pragma once
// A serial port's device on Linux: a tty whose modem-control lines DTR and RTS follow bits 0
// and 1 of the port's modem control register. OUT2 (bit 3) has no line a Linux program can
// drive and is left alone.

#include <atomic>
#include <string>

#include "console/platform/ports.h"

namespace platform::live {

class SerialPortDevice final : public PortDevice {
public:
    explicit SerialPortDevice(std::string path) : path_(std::move(path)) {}
    ~SerialPortDevice() override { Close(false); }
    SerialPortDevice(const SerialPortDevice&) = delete;
    SerialPortDevice& operator=(const SerialPortDevice&) = delete;

    const char* Describe() const override { return path_.c_str(); }
    // Opens without becoming the controlling terminal and without waiting for carrier, and
    // drops DTR and RTS at once, which Linux raises on open.
    bool Open(char* reason, std::size_t reasonSize) override;
    bool IsOpen() const override { return fd_.load() >= 0; }
    // Calls the system only when DTR or RTS changes.
    void WriteRegister(std::uint8_t value) override;
    // Drops DTR and RTS and closes; only ioctl and close, so also safe in a signal handler.
    void Close(bool crash) override;

    // The errno of the last failed line change (0: none failed), say after the adapter was
    // pulled out.
    int LastError() const { return lastError_.load(); }

private:
    void Apply(int fd, std::uint8_t value);

    std::string path_;
    std::atomic<int> fd_{-1};
    // Set while a register write uses the descriptor, so that a close waits for it.
    std::atomic<bool> busy_{false};
    int lines_ = 0;      // TIOCM_DTR | TIOCM_RTS as last set
    int otherLines_ = 0; // the output lines we do not drive, as the driver had them
    std::atomic<int> lastError_{0};
};

} // namespace platform::live
