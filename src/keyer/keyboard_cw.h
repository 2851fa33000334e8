#pragma once
// Keyboard sending (Alt-K): letters, digits and / ? = keyed as typed, the function keys'
// messages, F2 the report and serial, F5 the call, Insert the whole answer, the speed keys;
// Esc empties the queue, a second Esc or Alt-K leaves.

void KeyboardCw();
