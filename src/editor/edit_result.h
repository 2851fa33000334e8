#pragma once
// The answer of every field editor to the entry loop: where the loop goes next.

#include <cstdint>

enum class EditResult : std::uint8_t {
    Enter = 0,       // field accepted (Enter; in the exchange also '+')
    Back = 1,        // go back (Tab and several commands)
    Jump = 2,        // Space: between the call and the exchange
    Redraw = 3,      // stay in the field; the line or the page changed
    Keep = 4,        // a message key was handled; keep editing
    Keyer = 5,       // a keyer key was handled; stay in the field
    PartialList = 6, // Alt-P in the call field
    Paged = 8,       // the page moved or the band or mode changed
    Cleared = 9,     // the new line was cleared
    Quit = 254,      // Alt-X
    None = 255,      // no result yet; never returned
};
