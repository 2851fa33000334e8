#include "core/log_table.h"

#include "console/platform/timer.h"
#include "core/line_corrections.h"

// The tick routines read the current line's call and report when they expand a macro, so
// `current` changes only with the ticks held off. An older line left gets back its stored
// contact.
void SetCurrentLine(std::uint16_t line) {
    if (platform::TickLock::HeldHere()) {
        NoteCurrentLineChange(logTable.current, line);
        logTable.current = line;
        return;
    }
    platform::HoldTicks hold(platform::tickLock);
    NoteCurrentLineChange(logTable.current, line);
    logTable.current = line;
}
