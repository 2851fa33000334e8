#pragma once
// The ten CW messages with their macros, the function keys that send them, keyboard sending,
// the speed and ratio keys, and the automatic CQ as the operator sees it.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

extern LenStr<35> CwBuffers[11]; // F1..F10 at 1..10

void SendFunctionKey(std::uint8_t scanCode);
void EditCwBuffer(std::uint8_t scanCode);
void ShowMacroHelp();
void KeyboardCw();
void AdjustKeyer(std::uint8_t scanCode, bool show);
void SendDupeNotice();
// The text queued when a line finished with '+' has been stored.
void QueueFinishText();
// The command CQCQ with what follows it.
void AutoCqCommand(std::string_view digits);
// The command QRQ with what follows it.
void QrqCommand(std::string_view digits);
// The command SKR: cutNumbers switched, shown in the status panel.
void CutNumbersCommand();
// The default messages of a new contest for the station's call.
void SetDefaultCwBuffers(std::string_view stationCall);
// The answers a new contest starts with, so that Insert (F10) works at once: F2 the
// exchange ("%2 " and the county sent on HF, "%2 %3 " and the locator on 2 m), F5 the call
// ("%1"), F10 the call as far as it is typed, then the exchange.
void SetDefaultAnswerBuffers(std::string_view sentReport, std::string_view locator,
                             bool twoMetre);

void ResetCwBuffers();
