#pragma once
// The interrupt vector table of the PC, emulated: 256 vectors, each a far address and, for
// the routines this program or the emulated firmware installs, the routine itself. A vector
// that holds 0000:0000 is free. Raising a vector calls its routine.

#include <cstdint>

namespace platform {

using InterruptRoutine = void (*)();

struct InterruptVector {
    std::uint32_t farAddress = 0; // segment << 16 | offset
    InterruptRoutine routine = nullptr;
    friend bool operator==(const InterruptVector&, const InterruptVector&) = default;
};

InterruptVector GetVector(std::uint8_t vector);
void SetVector(std::uint8_t vector, InterruptVector value);
// Installs a routine of this program: it gets a far address of its own.
void InstallRoutine(std::uint8_t vector, InterruptRoutine routine);
// A software interrupt: calls the routine (nothing when the vector has none).
void RaiseInterrupt(std::uint8_t vector);

// The firmware's table as the program finds it at start: the timer routine on 08h (which
// runs 1Ch and acknowledges the interrupt), an empty routine on 1Ch, and the vectors that
// DOS and the firmware occupy; the user range up to FFh is mostly free.
void ResetInterruptVectors();

} // namespace platform
