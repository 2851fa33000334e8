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
    // The elements of the character at the head of the queue that are sent; 0: all of them.
    // A key that replaces the queue in the middle of a character lets the element being keyed
    // end and the character end with it, its letter gap following.
    std::uint8_t elementLimit = 0;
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
// ReplaceSendQueue is the bare replacement: the step counters stay as they are.
void AppendToSendQueue(std::string_view text);
void ReplaceSendQueue(std::string_view text);
void EmptySendQueue();
bool SendQueueEmpty();
char SendQueueLastChar(); // '\0' when empty

// With the ticks held off: the queue becomes text as the keys that replace it want it, with
// no mark cut short. A character being sent keeps its element being keyed (or the one after
// the gap being counted) and ends after it, with its letter gap; the text follows. With no
// character under way (the queue empty, a word space being counted) the text starts afresh.
void ReplaceQueueAfterElementHeld(std::string_view text);
// With the ticks held off, the stop of a key that replaces the queue with text of its own:
// what StopSending does to the automatic CQ, but the element being keyed runs to its end and
// its character ends there (ReplaceQueueAfterElementHeld), so that no mark is cut short.
void StopSendingAfterElementHeld(std::string_view text);
// With the ticks held off: the step counters of a character that starts afresh.
void RestartCharacter();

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
// With the ticks held off: how many coming timer ticks key nothing, change no tone, change
// the queue in no way, draw nothing and start no CQ: with the queue empty, up to the next
// clock redraw or CQ start; while sending, also up to the end of the element or gap being
// counted. 0 when the tick chain is not this keyer's. The timer may sleep through them.
std::uint32_t QuietTimerTicks();
void MorseDispatcher();
void ClockTickHandler();

// The keyer's start values (the defaults of start-up): settings and timing, the engine's
// counters, an empty queue, the CQ and working-time state, and engineVector from
// FindFreeVector. Forgets an installation (the vectors are not touched). Installs the engine
// for the keying drivers, as LinkKeyingDrivers does.
void ResetMorseEngine();
// The engine's routines for the keying drivers (SetSendingEngine): called at start-up before
// a driver can key or stop, and by ResetMorseEngine.
void LinkKeyingDrivers();
