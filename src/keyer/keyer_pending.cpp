// Temporary stand-ins for the keyer while it is being written; removed when the keyer lands.
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"

// The settings and the timing start with the defaults of their structs: 32 words per minute and a
// dash factor of 900.
KeyerSettings keyerSettings;
KeyerTiming keyerTiming;
MorseEngine morseEngine;
LenStr<255> sendQueue;
bool cqSuspended = false;
std::int32_t cqCounter = 0;
bool workClockOn = true;
std::int32_t workTicks = 0;
LenStr<4> typeAhead;
bool typeAheadOn = false;
LenStr<3> serialText;
void AppendToSendQueue(std::string_view text) { sendQueue.Append(text); }
void ReplaceSendQueue(std::string_view text) { sendQueue = text; }
void EmptySendQueue() { sendQueue.Clear(); }
bool SendQueueEmpty() { return sendQueue.Empty(); }
// Positions count from 1, so the last character stands at Length(); an empty queue gives '\0'
// instead of reading position 0.
char SendQueueLastChar() { return sendQueue.Empty() ? '\0' : sendQueue.At(sendQueue.Length()); }
// Computes nothing, so keyerTiming keeps its starting counts whatever speed is passed.
void SetSpeed(std::uint8_t) {}
void ComputeTiming(std::uint8_t) {}
std::uint8_t FindFreeVector() { return 0xFD; }
void InstallKeyer() {}
void RemoveKeyer() {}
void TickHandler() {}
void MorseDispatcher() {}
void ClockTickHandler() {}
void ResetMorseEngine() {}

const KeyingDriver ComDriver{};
const KeyingDriver LptDriver{};
const KeyingDriver* selectedDriver = nullptr;
std::uint8_t comCount = 0;
std::uint8_t lptCount = 0;
// Ports are numbered from 1, which leaves slot 0 unused; a base of 0 means that there is no such
// port.
std::uint16_t ComBases[5] = {};
std::uint16_t LptBases[5] = {};
LenStr<4> portName;
void ReadPortTables() {}
LenStr<4> IdentifyPort() { return {}; }
void SelectComPort(char) {}
void SelectLptPort(char) {}
void ToggleRts() {}
void ReleaseForCom() {}
void ReleaseForLpt() {}
// Leaves one blank, so SendQueueEmpty() is false right afterwards; EmptySendQueue() leaves
// nothing.
void StopSending() { sendQueue = " "; }
void SideToneCommand(std::string_view) {}
void ResetKeyingDriver() {}

LenStr<35> CwBuffers[11];
void SendFunctionKey(std::uint8_t) {}
void EditCwBuffer(std::uint8_t) {}
void ShowMacroHelp() {}
void KeyboardCw() {}
void AdjustKeyer(std::uint8_t, bool) {}
void SendDupeNotice() {}
void QueueFinishText() {}
void AutoCqCommand(std::string_view) {}
void QrqCommand(std::string_view) {}
void SetDefaultCwBuffers(std::string_view) {}
void ResetCwBuffers() {}
