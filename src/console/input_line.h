#pragma once
// The one-line text input of the dialogs, drawn as a bar of solid blocks.

#include <string_view>

#include "shared/len_str.h"

void InputLine(LenStr<255>& result, int x, int y, int maxLength, std::string_view initialText);
