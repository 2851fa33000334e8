#pragma once
// Simple dialogs: a framed, cleared window whose covered cells are kept in a slot owned by
// the caller and given back on closing. All simple dialogs share one slot.

#include <cstdint>
#include <string_view>

#include "platform/terminal/text_output.h"
#include "console/window_state.h"

struct DialogSlot {
    WindowState state;
    std::uint8_t* savedCells = nullptr;
    std::uint16_t savedBytes = 0;
    platform::WindowRect area; // the dialog's rectangle, frame included
};

extern DialogSlot sharedDialogSlot;

void OpenDialog(int x1, int y1, int x2, int y2, std::string_view title, FrameChars frame,
                DialogSlot& slot);
void CloseDialog(DialogSlot& slot);
