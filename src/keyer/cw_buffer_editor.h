#pragma once
// The buffer editor of Alt-F1..Alt-F10: the message shown, a new text typed (upper-cased,
// '####' put into F10's), beside the help of the macros.

#include <cstdint>

void EditCwBuffer(std::uint8_t scanCode);
void ShowMacroHelp();
