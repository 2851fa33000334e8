#pragma once
// The screen saver: the screen goes dark and a text falls down it until a key is waiting.

#include <cstdint>
#include <string_view>

// The whole text page into a heap copy of 4000 bytes, and back (the copy is then freed).
void SaveScreen();
void RestoreScreen();
// Leaves the key that stopped it waiting; the screen and the text attribute are given back.
void RunScreenSaver(std::string_view text);

// One frame with the text in cells p+1 to p+n (page cell index, 0-based) in the colour on
// black, every other cell's attribute black on black; characters elsewhere stay.
void DrawScreenSaverFrame(int p, std::string_view text, std::uint8_t colour);
// How long a frame with the text after cell p stays: slower at the top, faster further down.
std::uint32_t ScreenSaverFrameMs(int p);
