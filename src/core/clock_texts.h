#pragma once
// The time and date texts of the log and the screen clock, and the two clock dialogs.

#include <cstdint>

#include "shared/len_str.h"

LenStr<4> BiosTime();  // hhmm, UTC
LenStr<8> ClockText(); // hh:mm:ss; safe at tick level
LenStr<6> RtcDate();   // DDMMYY
LenStr<2> Hex2(std::uint8_t byte);
void TimeDialog();
void EditQsoTime();
