#pragma once
// The port map of the live program: which device stands behind COM1..COM4 and LPT1..LPT3.
// The options --com1 .. --lpt3 name a device path, "record:FILE" or "none"; once any of them
// is given, only the named ports exist. Without them the ports take the serial and parallel
// devices the system has, in order. Nothing is opened here: a device is opened when its port
// becomes the keying port.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "console/platform/live/live_options.h"
#include "console/platform/ports.h"

namespace platform::live {

// A port that the machine has but with no device behind it: writes go nowhere.
class NonePortDevice final : public PortDevice {
public:
    const char* Describe() const override { return "none"; }
    bool Open(char*, std::size_t) override {
        open_.store(true);
        return true;
    }
    bool IsOpen() const override { return open_.load(); }
    void WriteRegister(std::uint8_t) override {}
    void Close(bool) override { open_.store(false); }

private:
    std::atomic<bool> open_{false};
};

// The devices the system has, as paths under /dev, in the order they are mapped.
struct SystemPorts {
    std::vector<std::string> serial;
    std::vector<std::string> parallel;
};

// Looks for the ports under root ("/" on the running system; tests pass a directory made to
// look like one): UARTs that /sys/class/tty/ttyS*/type reports as present (a nonzero UART
// type), then /dev/ttyUSB* and /dev/ttyACM*; ppdev devices /dev/parport*. Each group in the
// order of its numbers.
SystemPorts ScanSystemPorts(const std::string& root = "/");

// The devices of the map; owns them.
struct LivePortMap {
    std::unique_ptr<PortDevice> com[MaxComPorts];
    std::unique_ptr<PortDevice> lpt[MaxLptPorts];

    PortMap Map() const;
};

// The device a target names for the port ("COM1".."LPT3"): "none", "record:FILE", a device
// path, and for a COM port also "winkeyer:DEV[:BAUD]" (a keyer in host mode) or "rig" (the
// radio's own keyer); nullptr with a message in reason for a target that names no device.
// A keyer gets the PTT timing given.
std::unique_ptr<PortDevice> MakePortDevice(PortKind kind, const std::string& portName,
                                           const std::string& target, char* reason,
                                           std::size_t reasonSize,
                                           const winkeyer::PttTiming& keyerPtt = {});

// The value after "winkeyer:": the device and the baud rate (1200 when not given); false
// for a rate termios has no constant for, or no device.
bool ParseWinkeyerTarget(const std::string& value, std::string& device, int& baud);

// True when an option names the device of any serial or parallel port.
bool AnyPortNamed(const LiveOptions& options);

// Builds the map from the options and the system's devices. Without port options the ports
// take the system's devices, lowest port first; with any, only the named ports have a
// device. A port below one that has a device gets "none" rather than staying absent, so that
// every port keeps the number it was given. False with a message in reason when an option's
// target is not usable.
bool BuildPortMap(const LiveOptions& options, const SystemPorts& system, LivePortMap& map,
                  char* reason, std::size_t reasonSize);

} // namespace platform::live
