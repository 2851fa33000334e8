#pragma once
// The Morse sending engine: the tick chain on the timer, the send queue and the character
// step machine that keys it, the clock-tick routine with the automatic CQ, the working time
// and the screen clock.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

constexpr char CqEndMark = static_cast<char>(0xFF);

struct MorseEngine {
    std::uint16_t elementTicks = 0;
    std::uint8_t elementStep = 0;
    std::int32_t tickDivider = 0;
    std::uint8_t clockDivider = 0;
    std::uint8_t engineVector = 0;
};

extern MorseEngine morseEngine;
extern LenStr<255> sendQueue;

// Automatic CQ and working time, kept by the clock-tick routine.
extern bool cqSuspended;
extern std::int32_t cqCounter;
extern bool workClockOn;
extern std::int32_t workTicks;

// Characters typed into the call after Insert, sent by '#'; the own serial for %3.
extern LenStr<4> typeAhead;
extern bool typeAheadOn;
extern LenStr<3> serialText;

// Foreground access to the send queue; each holds the ticks off for its change.
void AppendToSendQueue(std::string_view text);
void ReplaceSendQueue(std::string_view text);
void EmptySendQueue();
bool SendQueueEmpty();
char SendQueueLastChar(); // '\0' when empty

// Recomputes the keyer timing for a speed; from the foreground it also discards waiting keys.
void SetSpeed(std::uint8_t speedWpm);
// The timing for a speed without touching the keyboard (start-up defaults, the tick routines).
void ComputeTiming(std::uint8_t speedWpm);

std::uint8_t FindFreeVector();
void InstallKeyer();
void RemoveKeyer();

void TickHandler();
void MorseDispatcher();
void ClockTickHandler();

// The keyer's start values (the defaults of start-up).
void ResetMorseEngine();
