#include "platform/time/interrupts.h"

#include <array>
#include <atomic>

#include "platform/ports/ports.h"

namespace platform {
namespace {

// One vector: both halves are atomics, because the tick thread raises vectors while the
// foreground sets them (the keyer installs its routines with the ticks held off, but a
// reader must never see a torn pointer whatever the caller does).
struct VectorCell {
    std::atomic<std::uint32_t> farAddress{0};
    std::atomic<InterruptRoutine> routine{nullptr};
};

// The program's routines get far addresses in a segment of their own, one 16-byte slot per
// distinct routine, so that a saved vector can be told from an installed one.
constexpr std::uint32_t ProgramCodeSegment = 0x1A2B;
constexpr std::size_t MaxProgramRoutines = 64;

struct InterruptState {
    std::array<VectorCell, 256> vectors{};
    // Written only by the foreground (InstallRoutine); never read by the ticks.
    std::array<InterruptRoutine, MaxProgramRoutines> knownRoutines{};
    std::size_t knownCount = 0;
};

InterruptState state;

// The firmware's timer routine: it advances the time of day (our firmware clock is derived
// from the program's clock, so there is nothing to count), runs the user clock hook and
// acknowledges the interrupt.
void FirmwareTimerRoutine() {
    RaiseInterrupt(0x1C);
    PortOut(0x20, 0x20);
}

// The firmware's user clock hook: an IRET.
void FirmwareEmptyRoutine() {}

std::uint32_t FarAddress(std::uint32_t segment, std::uint32_t offset) {
    return segment << 16 | (offset & 0xFFFF);
}

std::uint32_t AddressOfRoutine(InterruptRoutine routine) {
    std::size_t slot = 0;
    while (slot < state.knownCount && state.knownRoutines[slot] != routine) {
        ++slot;
    }
    if (slot == state.knownCount && state.knownCount < MaxProgramRoutines) {
        state.knownRoutines[state.knownCount++] = routine;
    }
    return FarAddress(ProgramCodeSegment, static_cast<std::uint32_t>(slot + 1) * 0x10);
}

} // namespace

InterruptVector GetVector(std::uint8_t vector) {
    const VectorCell& cell = state.vectors[vector];
    return {cell.farAddress.load(), cell.routine.load()};
}

void SetVector(std::uint8_t vector, InterruptVector value) {
    VectorCell& cell = state.vectors[vector];
    cell.routine.store(value.routine);
    cell.farAddress.store(value.farAddress);
}

void InstallRoutine(std::uint8_t vector, InterruptRoutine routine) {
    SetVector(vector, {AddressOfRoutine(routine), routine});
}

void RaiseInterrupt(std::uint8_t vector) {
    if (InterruptRoutine routine = state.vectors[vector].routine.load()) {
        routine();
    }
}

void ResetInterruptVectors() {
    for (VectorCell& cell : state.vectors) {
        cell.routine.store(nullptr);
        cell.farAddress.store(0);
    }
    // The processor, firmware and DOS vectors 00h..5Fh all point somewhere; only the timer
    // pair has routines the program calls.
    for (unsigned v = 0x00; v <= 0x5F; ++v) {
        const std::uint32_t segment = v < 0x20 ? 0xF000 : 0x0070;
        SetVector(static_cast<std::uint8_t>(v), {FarAddress(segment, 0x1000 + v * 4), nullptr});
    }
    SetVector(0x08, {FarAddress(0xF000, 0xFEA5), FirmwareTimerRoutine});
    SetVector(0x1C, {FarAddress(0xF000, 0xFF53), FirmwareEmptyRoutine});
    // The expanded-memory driver and the second interrupt controller's lines.
    SetVector(0x67, {FarAddress(0x0C80, 0x0040), nullptr});
    for (unsigned v = 0x70; v <= 0x77; ++v) {
        SetVector(static_cast<std::uint8_t>(v), {FarAddress(0xF000, 0x2000 + v * 4), nullptr});
    }
}

} // namespace platform
