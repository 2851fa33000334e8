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

// The call editor's changes of the type-ahead, each with the ticks held off: a character
// appended (cut to 4), the last one removed, and the whole emptied.
void AddTypeAhead(char character);
void DropLastTypeAhead();
void ClearTypeAhead();

// The working time as the foreground reads and sets it, with the ticks held off (the clock
// routine counts it), and the switch of its counting.
std::int32_t ReadWorkTicks();
void SetWorkTicks(std::int32_t ticks);
void SetWorkClock(bool on);

// Foreground access to the send queue; each holds the ticks off for its change.
void AppendToSendQueue(std::string_view text);
void ReplaceSendQueue(std::string_view text);
void EmptySendQueue();
bool SendQueueEmpty();
char SendQueueLastChar(); // '\0' when empty

// Recomputes the keyer timing for a speed, with the ticks held off, and discards the keys
// waiting; call it from the foreground only. A speed of 0 changes nothing: the previous
// timing stays.
void SetSpeed(std::uint8_t speedWpm);
// The timing for a speed without touching the keyboard or the tick lock (start-up defaults,
// the tick routines, or a caller that holds the ticks off). 0 changes nothing.
void ComputeTiming(std::uint8_t speedWpm);

// For the keying drivers, at tick level: one tick of the element at the head of the queue
// counted towards its length; true when the element is over (elementTicks back to 0, the
// next step taken).
bool AdvanceElement(std::uint16_t lengthTicks);

std::uint8_t FindFreeVector();
void InstallKeyer();
void RemoveKeyer();

void TickHandler();
// With the ticks held off: how many coming timer ticks key nothing, draw nothing and start
// no CQ (the send queue is empty; the next clock redraw or CQ start ends them). 0 when the
// tick chain is not this keyer's. The timer may sleep through them.
std::uint32_t QuietTimerTicks();
void MorseDispatcher();
void ClockTickHandler();

// The keyer's start values (the defaults of start-up): settings and timing, the engine's
// counters, an empty queue, the CQ and working-time state, and engineVector from
// FindFreeVector. Forgets an installation (the vectors are not touched).
void ResetMorseEngine();
