#include "console/platform/ports.h"

#include <array>
#include <atomic>

#include "console/platform/reason.h"
#include "console/platform/services.h"
#include "console/platform/timer.h"

namespace platform {
namespace {

constexpr std::uint16_t SerialBaseOffset = 0x00;
constexpr std::uint16_t ParallelBaseOffset = 0x08;
constexpr std::size_t RegisterSpace = 0x400; // the PC's 10-bit I/O address space
// A parallel port's control register as the firmware leaves a printer port: INIT high and
// SELECT IN set, which is the key up.
constexpr std::uint8_t ParallelControlAtStart = 0x0C;

// One mapped port. The tick thread reaches the device through PortOut, so the pointer and
// the open flag are atomics: the foreground opens and closes devices while ticks run.
struct PortSlot {
    std::atomic<PortDevice*> device{nullptr};
    std::atomic<bool> open{false};
};

struct PortState {
    std::array<PortSlot, MaxComPorts> com{};
    std::array<PortSlot, MaxLptPorts> lpt{};
    // Segment 40h as far as the port lists go; written only by InstallPortMap.
    std::array<std::uint8_t, 0x20> biosData{};
    // The register shadows: a read gives what was last written.
    std::array<std::atomic<std::uint8_t>, RegisterSpace> registers{};
    std::atomic<std::uint32_t> endOfInterrupts{0};
    // Port 40h takes the divisor low byte first, then the high byte.
    std::atomic<bool> divisorHighNext{false};
    std::atomic<std::uint8_t> divisorLow{0};
};

PortState state;

std::atomic<PortEventNotifier> portEventNotifier{nullptr};
std::atomic<bool> portEventPending{false};

// The slot whose keying register (serial base + 4, parallel base + 2) this is.
PortSlot* SlotOfRegister(std::uint16_t port) {
    for (int i = 0; i < MaxComPorts; ++i) {
        if (port == ComBaseAddresses[i] + 4) {
            return &state.com[static_cast<std::size_t>(i)];
        }
    }
    for (int i = 0; i < MaxLptPorts; ++i) {
        if (port == LptBaseAddresses[i] + 2) {
            return &state.lpt[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

void PutBiosWord(std::uint16_t offset, std::uint16_t value) {
    state.biosData[offset] = static_cast<std::uint8_t>(value & 0xFF);
    state.biosData[offset + 1U] = static_cast<std::uint8_t>(value >> 8);
}

void WriteTimerPort(std::uint8_t value) {
    if (!state.divisorHighNext.exchange(true)) {
        state.divisorLow.store(value);
        return;
    }
    state.divisorHighNext.store(false);
    const std::uint32_t divisor = static_cast<std::uint32_t>(state.divisorLow.load()) |
                                  static_cast<std::uint32_t>(value) << 8;
    if (services.timer != nullptr) {
        services.timer->SetDivisor(divisor);
    }
}

} // namespace

void InstallPortMap(const PortMap& map) {
    state.biosData.fill(0);
    // The firmware lists the ports it found one after the other, as a PC's firmware does:
    // with only COM2 mapped the list holds one serial port, at 2F8h.
    std::uint16_t serialCount = 0;
    for (int i = 0; i < MaxComPorts; ++i) {
        PortSlot& slot = state.com[static_cast<std::size_t>(i)];
        slot.open.store(false);
        slot.device.store(map.com[i]);
        if (map.com[i] != nullptr) {
            PutBiosWord(static_cast<std::uint16_t>(SerialBaseOffset + 2 * serialCount),
                        ComBaseAddresses[i]);
            ++serialCount;
        }
    }
    std::uint16_t parallelCount = 0;
    for (int i = 0; i < MaxLptPorts; ++i) {
        PortSlot& slot = state.lpt[static_cast<std::size_t>(i)];
        slot.open.store(false);
        slot.device.store(map.lpt[i]);
        if (map.lpt[i] != nullptr) {
            PutBiosWord(static_cast<std::uint16_t>(ParallelBaseOffset + 2 * parallelCount),
                        LptBaseAddresses[i]);
            ++parallelCount;
        }
    }
    state.biosData[EquipmentByteOffset] =
        static_cast<std::uint8_t>(serialCount << 1 | parallelCount << 6);
    for (auto& value : state.registers) {
        value.store(0);
    }
    // A device takes the register's value on its open, so a parallel register read as 0
    // would put a key down until the keyer sets SELECT IN.
    for (int i = 0; i < MaxLptPorts; ++i) {
        if (map.lpt[i] != nullptr) {
            state.registers[LptBaseAddresses[i] + 2U].store(ParallelControlAtStart);
        }
    }
    state.endOfInterrupts.store(0);
    state.divisorHighNext.store(false);
    state.divisorLow.store(0);
}

std::uint8_t PortIn(std::uint16_t port) {
    return port < RegisterSpace ? state.registers[port].load() : 0;
}

void PortOut(std::uint16_t port, std::uint8_t value) {
    if (port >= RegisterSpace) {
        return;
    }
    if (port == TimerChannel0Port) {
        WriteTimerPort(value);
        return;
    }
    if (port == InterruptControllerPort && value == EndOfInterruptCommand) {
        state.endOfInterrupts.fetch_add(1);
    }
    if (state.registers[port].exchange(value) == value) {
        return;
    }
    if (PortSlot* slot = SlotOfRegister(port); slot != nullptr && slot->open.load()) {
        if (PortDevice* device = slot->device.load()) {
            device->WriteRegister(value);
        }
    }
}

std::uint8_t BiosDataByte(std::uint16_t offset) {
    return offset < state.biosData.size() ? state.biosData[offset] : 0;
}

std::uint16_t BiosDataWord(std::uint16_t offset) {
    return static_cast<std::uint16_t>(BiosDataByte(offset) |
                                      BiosDataByte(static_cast<std::uint16_t>(offset + 1)) << 8);
}

bool OpenKeyingDevice(std::uint16_t keyingRegister, char* reason, std::size_t reasonSize) {
    PortSlot* slot = SlotOfRegister(keyingRegister);
    PortDevice* device = slot != nullptr ? slot->device.load() : nullptr;
    if (device == nullptr) {
        FormatReason(reason, reasonSize, "brak urzadzenia dla portu");
        return false;
    }
    if (slot->open.load()) {
        return true;
    }
    // Opening may take a while; the ticks do not reach a device that is not open yet.
    if (!device->Open(reason, reasonSize)) {
        return false;
    }
    // The device comes up with its lines down; it takes the register's value at once, so
    // device and register agree from here on.
    HoldTicks hold(tickLock);
    device->WriteRegister(state.registers[keyingRegister].load());
    slot->open.store(true);
    return true;
}

TextKeyer* KeyingTextKeyer(std::uint16_t keyingRegister) {
    PortSlot* slot = SlotOfRegister(keyingRegister);
    if (slot == nullptr || !slot->open.load()) {
        return nullptr;
    }
    PortDevice* device = slot->device.load();
    return device != nullptr ? device->Text() : nullptr;
}

const char* KeyingDeviceText(std::uint16_t keyingRegister) {
    const PortSlot* slot = SlotOfRegister(keyingRegister);
    const PortDevice* device = slot != nullptr ? slot->device.load() : nullptr;
    return device != nullptr ? device->Describe() : "";
}

void SetPortEventNotifier(PortEventNotifier notifier) { portEventNotifier.store(notifier); }

void NotePortEvent() {
    portEventPending.store(true);
    if (const PortEventNotifier notifier = portEventNotifier.load()) {
        notifier();
    }
}

bool TakePortEvent() { return portEventPending.exchange(false); }

bool TakeKeyingDeviceFailure(std::uint16_t keyingRegister, char* reason, std::size_t reasonSize) {
    PortSlot* slot = SlotOfRegister(keyingRegister);
    PortDevice* device = slot != nullptr ? slot->device.load() : nullptr;
    if (device == nullptr || !slot->open.load() || !device->Failed(reason, reasonSize)) {
        return false;
    }
    // The open flag first, so that no tick reaches the device while it closes.
    slot->open.store(false);
    device->Close(false);
    return true;
}

bool TakeKeyingDeviceNotice(std::uint16_t keyingRegister, char* text, std::size_t textSize) {
    PortSlot* slot = SlotOfRegister(keyingRegister);
    PortDevice* device = slot != nullptr ? slot->device.load() : nullptr;
    return device != nullptr && slot->open.load() && device->TakeNotice(text, textSize);
}

void CloseAllPortDevices(bool crash) {
    // The open flag goes first, so that no tick reaches a device while it closes. Only
    // lock-free atomics and the devices' own Close are used: safe in a crash handler.
    auto closeSlot = [crash](PortSlot& slot) {
        if (slot.open.exchange(false)) {
            if (PortDevice* device = slot.device.load()) {
                device->Close(crash);
            }
        }
    };
    for (PortSlot& slot : state.com) {
        closeSlot(slot);
    }
    for (PortSlot& slot : state.lpt) {
        closeSlot(slot);
    }
}

std::uint32_t EndOfInterruptCount() {
    return state.endOfInterrupts.load();
}

} // namespace platform
