#include "console/platform/timer.h"

namespace platform {

// Held by the timer for the whole of each tick and by the foreground for each change of
// state it shares with the tick routines.
TickLock tickLock;

} // namespace platform
