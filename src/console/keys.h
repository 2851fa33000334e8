#pragma once
// Key reading and the cursor shape for every dialog.

#include "shared/key_code.h"

// Waits for a key; an extended key comes as its scan code times 256.
KeyCode ReadKeyCode();
// The same, or platform::RigEventKey when the radio followed has changed (field editors only).
KeyCode ReadKeyCodeOrRigEvent();
// Reads and discards every key waiting.
void FlushKeys();
// Cursor shapes: hidden (32/32) and normal (6/7).
void HideCursor();
void NormalCursor();
