#pragma once
// The screen saver: the screen goes dark and a text falls down it until a key is waiting.

#include <string_view>

void SaveScreen();
void RestoreScreen();
// Leaves the key that stopped it waiting.
void RunScreenSaver(std::string_view text);
