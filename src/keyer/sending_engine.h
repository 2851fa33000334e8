#pragma once
// The sending engine as the keying drivers see it: the engine installs its routines at
// start-up and at its reset, so that a driver counts each element's ticks, a stop resets the
// queue and the automatic CQ, and the exit takes the engine's vectors away, without the
// drivers knowing the engine. With none installed an element ends at its first tick (no key
// stays down) and a stop or an exit touches no engine state.

#include <cstdint>

struct SendingEngine {
    // At tick level: one tick of the element at the head of the queue counted towards its
    // length; true when the element is over.
    bool (*advanceElementHeld)(std::uint16_t lengthTicks) = nullptr;
    // With the ticks held off, after a driver's key-up: the character starts afresh, the queue
    // holds a word space and the automatic CQ waits.
    void (*stopHeld)() = nullptr;
    // Without the tick lock, at a regular exit: the engine's vectors put back.
    void (*remove)() = nullptr;
};

void SetSendingEngine(const SendingEngine& engine);

bool AdvanceEngineElementHeld(std::uint16_t lengthTicks);
void StopEngineHeld();
void RemoveEngine();
