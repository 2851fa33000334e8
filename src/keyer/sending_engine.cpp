#include "keyer/sending_engine.h"

namespace {

// Set by the engine at start-up and at its reset, with the ticks held off; read at tick level
// and by the exit, never from a signal handler.
SendingEngine engine;

} // namespace

void SetSendingEngine(const SendingEngine& newEngine) { engine = newEngine; }

bool AdvanceEngineElementHeld(std::uint16_t lengthTicks) {
    return engine.advanceElementHeld == nullptr || engine.advanceElementHeld(lengthTicks);
}

void StopEngineHeld() {
    if (engine.stopHeld != nullptr) {
        engine.stopHeld();
    }
}

void RemoveEngine() {
    if (engine.remove != nullptr) {
        engine.remove();
    }
}
