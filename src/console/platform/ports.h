#pragma once
// I/O ports and the BIOS data area, emulated. The port map says which device stands behind
// each serial port COM1..COM4 (bases 3F8h, 2F8h, 3E8h, 2E8h) and parallel port LPT1..LPT3
// (378h, 278h, 3BCh); the BIOS data area (segment 40h) lists the mapped ports as the firmware
// would: equipment byte at 11h (bits 1-3 serial count, bits 6-7 parallel count), serial base
// words from 00h, parallel base words from 08h, each list without gaps (with only COM2
// mapped, one serial port at 2F8h is listed). Port 40h takes the timer divisor (low byte,
// then high byte), port 20h the end-of-interrupt acknowledgement. A serial port's modem
// control register (base + 4: bit 0 DTR, 1 RTS, 3 OUT2) and a parallel port's control
// register (base + 2: bit 0 STROBE, 1 AUTOFEED, 3 SELECT IN) reach the port's device. Every
// register keeps a shadow, so a read gives what was last written, and the device is called
// only when the value changes and only while it is open.

#include <cstddef>
#include <cstdint>

#include "shared/key_code.h"

namespace platform {

enum class PortKind { Serial, Parallel };

// A keying device that takes text rather than a key line: a keyer in host mode on a serial
// device, or the radio's own keyer. The Morse engine stays the master of what is sent: it
// hands each character over as it starts it, and waits while the device is behind.
class TextKeyer {
public:
    virtual ~TextKeyer() = default;
    enum class Answer : std::uint8_t {
        Taken,   // the character will be sent
        Wait,    // not taken: the device has not yet sent enough of what it was given
        Stopped, // not taken: the operator took over (the paddle broke in); stop sending
    };
    // At tick level, never waiting: one character ('A'..'Z', '0'..'9', '?', '=', '/' or ' ')
    // to send at speedWpm.
    virtual Answer Send(char character, std::uint8_t speedWpm) = 0;
    // With the ticks held off or at tick level, never waiting: what was not sent yet is
    // dropped and the key goes up.
    virtual void Clear() = 0;
    // At tick level while nothing is queued, never waiting: reads what the device said, so
    // that its status stays current between messages. Stopped when the operator took over
    // from what was still being keyed; Taken otherwise.
    virtual Answer Poll() { return Answer::Taken; }
};

// What stands behind a mapped port: a Linux serial or ppdev device, a recording port, a
// keying device that takes text, or nothing. Opened only when its port becomes the keying
// port.
class PortDevice {
public:
    virtual ~PortDevice() = default;
    // For the port list: the device path, "record:FILE" or "none".
    virtual const char* Describe() const = 0;
    // False with a short reason (for the message line) when the device cannot be opened.
    virtual bool Open(char* reason, std::size_t reasonSize) = 0;
    virtual bool IsOpen() const = 0;
    // The register's new value; only the lines of the port's kind are meaningful.
    virtual void WriteRegister(std::uint8_t value) = 0;
    // Lines down and the device closed; safe to call more than once. With crash set it must
    // be async-signal-safe.
    virtual void Close(bool crash) = 0;
    // The device's text keyer, for a device that takes text; nullptr for a line device.
    virtual TextKeyer* Text() { return nullptr; }
    // Whether the open device failed since its open (a write or read refused: the adapter
    // pulled out, the line hung up), with why; it is then closed and must be opened anew.
    virtual bool Failed(char* /*reason*/, std::size_t /*reasonSize*/) const { return false; }
    // A notice the device wants said once (a keyer that gives no echo, a stall): true with
    // its text, which is then forgotten.
    virtual bool TakeNotice(char* /*text*/, std::size_t /*textSize*/) { return false; }
};

// A device that failed or has a notice says so from any thread (the tick level included)
// with NotePortEvent: lock-free, it sets a flag and wakes the foreground's key wait through
// the notifier the live keyboard sets, which then answers PortEventKey once.
using PortEventNotifier = void (*)();
void SetPortEventNotifier(PortEventNotifier notifier);
void NotePortEvent();
// True once for every NotePortEvent before it.
bool TakePortEvent();
// The key code of a port event; no key of the keyboard has scan code F1h.
constexpr std::uint8_t PortEventScan = 0xF1;
constexpr KeyCode PortEventKey = ExtendedKey(PortEventScan);

// The fixed addresses of the PC that the program and the emulation share.
constexpr std::uint16_t TimerChannel0Port = 0x40;
constexpr std::uint16_t InterruptControllerPort = 0x20;
constexpr std::uint8_t EndOfInterruptCommand = 0x20;
constexpr std::uint16_t EquipmentByteOffset = 0x11;

// The port counts the equipment byte lists.
constexpr int SerialPortCount(std::uint8_t equipment) { return (equipment >> 1) & 0x07; }
constexpr int ParallelPortCount(std::uint8_t equipment) { return (equipment >> 6) & 0x03; }

constexpr int MaxComPorts = 4;
constexpr int MaxLptPorts = 3;
constexpr std::uint16_t ComBaseAddresses[MaxComPorts] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr std::uint16_t LptBaseAddresses[MaxLptPorts] = {0x378, 0x278, 0x3BC};

// Null entries are ports the machine does not have. The devices stay owned by the caller.
struct PortMap {
    PortDevice* com[MaxComPorts] = {};
    PortDevice* lpt[MaxLptPorts] = {};
};

// Installs the map and builds the BIOS data area from it. The control registers of the
// mapped parallel ports read 0Ch, as the firmware leaves a printer port (INIT high, SELECT
// IN set: the key up); all other registers read 0.
void InstallPortMap(const PortMap& map);

std::uint8_t PortIn(std::uint16_t port);
void PortOut(std::uint16_t port, std::uint8_t value);

std::uint8_t BiosDataByte(std::uint16_t offset);
std::uint16_t BiosDataWord(std::uint16_t offset);

// Opens the device of the port whose keying register (base + 4 serial, base + 2 parallel)
// this is; false with a reason when there is none or it cannot be opened. An open device
// stays open (true at once). After the open the device is given the register's value.
// Holds the ticks off for a moment, so it must be called without holding them.
bool OpenKeyingDevice(std::uint16_t keyingRegister, char* reason, std::size_t reasonSize);
// The text keyer of the open device behind this keying register, or nullptr (a line device,
// or none open).
TextKeyer* KeyingTextKeyer(std::uint16_t keyingRegister);
// What stands behind the port of this keying register (its device's description: a path,
// "record:FILE", "none"), or empty when no port has the register.
const char* KeyingDeviceText(std::uint16_t keyingRegister);
// The failure of the open device behind this keying register: true with the reason when it
// failed, and the device is then closed (with its lines released as far as it still can).
// Holds nothing: call it with the ticks not held.
bool TakeKeyingDeviceFailure(std::uint16_t keyingRegister, char* reason, std::size_t reasonSize);
// The notice of the open device behind this keying register, taken once.
bool TakeKeyingDeviceNotice(std::uint16_t keyingRegister, char* text, std::size_t textSize);
// Closes every open device (the exit path's last step for the ports).
void CloseAllPortDevices(bool crash);

// Acknowledgements written to port 20h since the map was installed (for tests).
std::uint32_t EndOfInterruptCount();

} // namespace platform
