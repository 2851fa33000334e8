#pragma once
// Stacked windows that keep what lay beneath them: the top one wears a double frame, the
// ones below a single frame.

#include <cstdint>
#include <string_view>

#include "platform/terminal/text_output.h"
#include "console/window_state.h"

// One open window, a heap record of its own; its title and the cells it covers are heap
// blocks too, all given back when it is closed.
struct StackedWindow {
    StackedWindow* next = nullptr; // the window below, null at the bottom
    WindowState saved;             // the output state in force just before it was opened
    std::uint8_t* title = nullptr; // length byte, then at most 63 characters
    std::uint8_t titleAttribute = 0;
    std::uint8_t frameAttribute = 0;
    std::uint8_t* savedCells = nullptr; // what lay beneath, frame included
    std::uint16_t savedBytes = 0;
    platform::WindowRect area; // the whole rectangle, frame included
};

struct WindowStack {
    StackedWindow* top = nullptr;
    std::uint16_t count = 0;
};

void DrawDoubleBox(int x1, int y1, int x2, int y2, int color);
// Empties the stack; the records of windows left open are freed, the screen is left alone.
void ResetWindowStack();
void PushWindow(int x1, int y1, int x2, int y2, std::string_view title, std::uint8_t titleAttribute,
                std::uint8_t frameAttribute);
void PopWindow();
void SetTopFrame(bool active);
// Number of open stacked windows.
std::uint16_t WindowStackCount();
