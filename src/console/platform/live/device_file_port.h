#pragma once
// The common part of the port devices that are a file under /dev: the path, the descriptor,
// the open that reports why it failed, and the close that waits for a tick still using the
// descriptor. A kind of device adds how it is prepared after the open, how a register value
// reaches it, and how it is released before the close.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/platform/ports.h"

namespace platform::live {

class DeviceFilePort : public PortDevice {
public:
    DeviceFilePort(const DeviceFilePort&) = delete;
    DeviceFilePort& operator=(const DeviceFilePort&) = delete;

    const char* Describe() const override { return path_.c_str(); }
    // Opens the path with OpenFlags() and prepares the device; on failure the descriptor is
    // closed and reason says why ("PATH: why").
    bool Open(char* reason, std::size_t reasonSize) final;
    bool IsOpen() const final { return fd_.load() >= 0; }
    // Applies the register's value to the open device.
    void WriteRegister(std::uint8_t value) final;
    // Releases the device and closes it; only async-signal-safe calls when the kind's Release
    // makes none other, so also safe in a signal handler.
    void Close(bool crash) final;

    // The errno of the last failed change of the device (0: none failed), say after the
    // adapter was pulled out.
    int LastError() const { return lastError_.load(); }
    // A change refused since the open: "PATH: system error".
    bool Failed(char* reason, std::size_t reasonSize) const override;

protected:
    explicit DeviceFilePort(std::string path) : path_(std::move(path)) {}
    // A kind's destructor calls Close(false) itself, while its own members still exist.
    ~DeviceFilePort() override = default;

    const std::string& Path() const { return path_; }
    // The first refused change since the open is told as a port event (any thread).
    void NoteError(int error);

    // Holds the descriptor for one use from the tick level or the foreground: a close that
    // comes meanwhile waits until it is given back. Fd() is -1 when the device is closed.
    class Use {
    public:
        explicit Use(DeviceFilePort& port) : port_(port) {
            port_.busy_.store(true);
            fd_ = port_.fd_.load();
        }
        ~Use() { port_.busy_.store(false); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        int Fd() const { return fd_; }

    private:
        DeviceFilePort& port_;
        int fd_ = -1;
    };

private:
    // Flags of open(); a file it creates gets mode 0644.
    virtual int OpenFlags() const = 0;
    // The reason of a failed open ("PATH: system error").
    virtual void OpenFailure(char* reason, std::size_t reasonSize, int error) const;
    // Sets the opened device up; false with the reason written. It leaves the descriptor open
    // (Open closes it) but undoes anything else it did.
    virtual bool Prepare(int fd, char* reason, std::size_t reasonSize) = 0;
    // The register's new value on the open device.
    virtual void Apply(int fd, std::uint8_t value) = 0;
    // Lines down (key up) before the close.
    virtual void Release(int fd, bool crash) = 0;

    std::string path_;
    std::atomic<int> fd_{-1};
    // Set while a use holds the descriptor, so that a close waits for it.
    std::atomic<bool> busy_{false};
    std::atomic<int> lastError_{0};
};

// The reason of a failed step as "PATH: what: system error" (what may be empty).
void DeviceFailure(char* reason, std::size_t reasonSize, const std::string& path,
                   const char* what, int error);

} // namespace platform::live
