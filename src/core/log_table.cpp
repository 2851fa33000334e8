#include "core/log_table.h"

#include "platform/time/timer.h"

// The tick routines read the current line's call and report when they expand a macro, so
// `current` changes only with the ticks held off.
void SetCurrentLine(std::uint16_t line) {
    if (platform::TickLock::HeldHere()) {
        logTable.current = line;
        return;
    }
    platform::HoldTicks hold(platform::tickLock);
    logTable.current = line;
}
