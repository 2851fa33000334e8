#pragma once
// The one-line editor of the dialogs.

#include <cstdint>

#include "shared/len_str.h"

enum class EditLineResult : std::uint8_t { Enter = 0, Tab = 1, Up = 3, Down = 4, Esc = 5, None = 255 };

// Set whenever a character is typed into the field; cleared by the caller.
extern bool lineEdited;

// x, y are screen positions relative to the current window.
void EditLine(int x, int y, int maxLen, LenStr<35>& text, EditLineResult& result);
