#pragma once
// The output state (window, cursor, attribute) saved and restored around windows, and the
// frames drawn on a window's edge.

#include <cstdint>
#include <string_view>

struct WindowState {
    std::uint8_t left = 0; // 0-based screen coordinates of the window
    std::uint8_t top = 0;
    std::uint8_t right = 79;
    std::uint8_t bottom = 24;
    std::uint8_t cursorX = 1; // 1-based, relative to the window
    std::uint8_t cursorY = 1;
    std::uint8_t attribute = 0x07;
};

void SaveWindowState(WindowState& state);
void RestoreWindowState(const WindowState& state);

// Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
using FrameChars = std::string_view;
extern const FrameChars SingleFrame; // DA C4 BF B3 B3 C0 C4 D9
extern const FrameChars DoubleFrame; // C9 CD BB BA BA C8 CD BC

// Draws the frame on the current window's edge, the title centred on its top line, and
// shrinks the window to the interior.
void FrameWindow(std::string_view title, FrameChars frame, std::uint8_t titleAttribute,
                 std::uint8_t frameAttribute);
// Grows the current window by one cell on every side.
void UnframeWindow();
