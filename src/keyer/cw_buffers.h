#pragma once
// The ten CW messages with their macros and the function keys that send them. Keyboard
// sending is keyer/keyboard_cw, the buffer editor keyer/cw_buffer_editor, the speed and ratio
// keys keyer/speed_keys, the typed keyer commands commands/keyer_commands.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

extern LenStr<35> CwBuffers[11]; // F1..F10 at 1..10

void SendFunctionKey(std::uint8_t scanCode);
void SendDupeNotice();
// The text queued when a line finished with '+' has been stored.
void QueueFinishText();
// The default messages of a new contest for the station's call.
void SetDefaultCwBuffers(std::string_view stationCall);
// The answers a new contest starts with, so that Insert (F10) works at once: F2 the
// exchange ("%2 " and the county sent on HF, "%2 %3 " and the locator on 2 m), F5 the call
// ("%1"), F10 the call as far as it is typed, then the exchange.
void SetDefaultAnswerBuffers(std::string_view sentReport, std::string_view locator,
                             bool twoMetre);

void ResetCwBuffers();

// The call of the current line, empty when there is none.
std::string_view CurrentCall();
// A sum of two counts cut to the range of the 32-bit counters.
std::int32_t ClampedCounter(std::int64_t value);
