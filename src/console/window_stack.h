#pragma once
// Stacked windows that keep what lay beneath them: the top one wears a double frame, the
// ones below a single frame.

#include <cstdint>
#include <string_view>

void DrawDoubleBox(int x1, int y1, int x2, int y2, int color);
void ResetWindowStack();
void PushWindow(int x1, int y1, int x2, int y2, std::string_view title,
                std::uint8_t titleAttribute, std::uint8_t frameAttribute);
void PopWindow();
void SetTopFrame(bool active);
// Number of open stacked windows.
std::uint16_t WindowStackCount();
