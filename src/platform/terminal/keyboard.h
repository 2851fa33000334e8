#pragma once
// The keyboard as the PC gives it: a key is waiting or not; reading a key gives its
// character, or 0 and then on the next read the scan code of an extended key.

#include <cstdint>
#include <string_view>

#include "shared/key_code.h"

namespace platform {

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // True when a key can be read without waiting; removes nothing.
    virtual bool KeyWaiting() = 0;
    // Waits for the next key and removes it.
    virtual KeyCode WaitKey() = 0;
    // The same, or RigEventKey as soon as the radio followed has changed, PortEventKey when a
    // port device failed or has a notice, and the key codes of the other inputs that wait
    // beside the keys (the DX cluster, the rotator); only the
    // field editors and the band map wait this way, so no dialog ever sees such a change as
    // a key.
    // While it waits, the turn of the clock's minute (NoteMinuteTurn) ends the wait as
    // MinuteEventKey.
    virtual KeyCode WaitKeyOrRigEvent() { return WaitKey(); }
};

// The key code of a turn of the screen clock's minute, for the field editors only (they
// redraw what depends on the time); no key of the keyboard has scan code F3h.
constexpr std::uint8_t MinuteEventScan = 0xF3;
constexpr KeyCode MinuteEventKey = ExtendedKey(MinuteEventScan);
// Set by the clock routine when the minute shown turns (from the tick level: lock-free);
// TakeMinuteTurn answers true once for it.
void NoteMinuteTurn();
bool TakeMinuteTurn();

// Over the installed keyboard, with the PC's split of an extended key into 0 and scan code.
bool KeyPressed();
std::uint8_t ReadKey();
// ReadKey that also returns (0 and then RigEventScan) on a change of the radio followed,
// (0 and then PortEventScan) on a port device's event, and (0 and then MinuteEventScan) on a
// turn of the minute.
std::uint8_t ReadKeyOrRigEvent();
// Gives a character read back: the next ReadKey returns it, and KeyPressed is true until then.
// For a key that ended one prompt and belongs to the next.
void PutBackCharacter(std::uint8_t character);
// Drops a scan code left pending by ReadKey; part of resetting the keyboard between tests.
void ResetKeyboardState();

// What the operator should set for the keys to arrive (inside a terminal multiplexer, say);
// empty when there is nothing to say. Set once by the live services before the program
// starts.
void SetKeyboardNotice(std::string_view notice);
std::string_view KeyboardNotice();

} // namespace platform
