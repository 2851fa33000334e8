#pragma once
// Direct cell access: characters and attributes written straight into the text page,
// relative to the current output window (1-based), without moving the cursor. Nothing is
// written outside the window; a run is cut at the window's right edge.

#include <cstdint>
#include <string_view>

void WriteTextAt(int x, int y, std::string_view text, std::uint8_t attribute);
void WriteRunAt(int x, int y, int count, char character, std::uint8_t attribute);
void FillWindow(char character, std::uint8_t attribute);
// Width x height x 2 of the current window.
std::uint16_t WindowBytes();
void CopyWindowOut(std::uint8_t* buffer);
void CopyWindowIn(const std::uint8_t* buffer);
// The cell's attribute XOR mask, through the video service at the cursor.
void ToggleCell(int x, int y, std::uint8_t mask);
void ToggleRow(int x, int y, int count, std::uint8_t mask);
