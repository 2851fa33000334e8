#include "keyer/morse_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/keys.h"
#include "platform/time/interrupts.h"
#include "platform/ports/ports.h"
#include "platform/sound/speaker.h"
#include "platform/terminal/text_page.h"
#include "platform/time/timer.h"
#include "platform/terminal/keyboard.h"
#include "console/text_utils.h"
#include "core/clock_texts.h"
#include "core/log_table.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_code.h"
#include "keyer/step_machine.h"
#include "keyer/message_player.h"
#include "keyer/sending_engine.h"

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

namespace {

constexpr std::uint8_t TimerVector = 0x08;
constexpr std::uint8_t ClockHookVector = 0x1C;
constexpr std::int32_t TicksPerFirmwareTick = 11;
constexpr std::uint8_t ClockRedrawDivider = 5;
constexpr int ClockFirstCell = 70; // row 1, columns 71..78

// What the installation saved, for the shutdown; written with the ticks held off.
struct InstalledVectors {
    bool installed = false;
    platform::InterruptVector engine;
    platform::InterruptVector clockHook;
    platform::InterruptVector timer;
};

InstalledVectors installedVectors;

// The text is put in front of the queue; what passes 255 characters is lost.
void PutInFront(std::string_view text) {
    LenStr<255> joined = text;
    joined.Append(sendQueue.View());
    sendQueue = joined;
}

void RemoveHead(std::size_t count = 1) {
    sendQueue.Delete(1, count);
    morseEngine.elementStep = 0;
    morseEngine.elementLimit = 0;
}

// The pattern of the character at the head of the queue as it is sent: cut after the element
// that ends it early, when a replacement of the queue came in the middle of it.
std::string_view HeadPattern(char character) {
    const std::string_view pattern = MorsePattern(character);
    if (morseEngine.elementLimit == 0 || morseEngine.elementLimit >= pattern.size()) {
        return pattern;
    }
    return pattern.substr(0, morseEngine.elementLimit);
}

char HeadCharacter() {
    return UpperLatinChar(sendQueue.At(1));
}

// The first 4 characters; with cutNumbers on, '9' sent as 'N' and '0' as 'T'.
LenStr<4> CutNumbersText(std::string_view text) {
    LenStr<4> result = text.substr(0, 4);
    if (keyerSettings.cutNumbers) {
        for (std::size_t i = 1; i <= result.Length(); ++i) {
            char& c = result.At(i);
            c = c == '9' ? 'N' : (c == '0' ? 'T' : c);
        }
    }
    return result;
}

// The line being edited, when the log has been allocated.
const QsoRecord* CurrentRecord() {
    if (logTable.current < 1 || logTable.current > MaxLogRecords) {
        return nullptr;
    }
    return logTable.records[logTable.current];
}

void ExpandMacro(char mark) {
    const QsoRecord* record = CurrentRecord();
    switch (mark) {
    case '1':
        if (record != nullptr) {
            PutInFront(record->call.View());
        }
        break;
    case '2':
        if (record != nullptr) {
            PutInFront(CutNumbersText(record->rstSent.View()).View());
        }
        break;
    case '3':
        PutInFront(CutNumbersText(serialText.View()).View());
        break;
    default:
        break;
    }
}

std::uint8_t RaisedSpeed() {
    return static_cast<std::uint8_t>(
        std::min<unsigned>(255U, unsigned{keyerSettings.speedWpm} + keyerSettings.qrqStep));
}

void RunCharacterStep(std::string_view pattern) {
    const KeyingDriver& driver = ActiveDriver();
    switch (StepOf(pattern, morseEngine.elementStep)) {
    case CharacterStep::Dot:
        driver.KeyDot();
        break;
    case CharacterStep::Dash:
        driver.KeyDash();
        break;
    case CharacterStep::ElementGap:
        if (CountTick(morseEngine.elementTicks, keyerTiming.elementGapTicks)) {
            ++morseEngine.elementStep;
        }
        break;
    case CharacterStep::LetterGap:
        if (CountTick(morseEngine.elementTicks, keyerTiming.letterGapTicks)) {
            ++morseEngine.elementStep;
        }
        break;
    case CharacterStep::Remove:
        RemoveHead();
        break;
    }
}

// A keying device that takes text is given each character on the first tick the engine
// spends on it (step 0 with nothing counted yet, which every character passes exactly once).
// While the device is behind, the engine stays on that tick, so it is never more than a few
// characters ahead of what the device sends. False: nothing more this tick.
bool HandOverCharacter(char character) {
    const KeyingDriver& driver = ActiveDriver();
    if (driver.HandOver == nullptr || morseEngine.elementStep != 0 ||
        morseEngine.elementTicks != 0) {
        return true;
    }
    return driver.HandOver(character);
}

void DrawScreenClock() {
    const LenStr<8> text = ClockText();
    bool changed = false;
    bool minuteTurned = false;
    for (std::size_t i = 0; i < text.Length(); ++i) {
        const int cell = ClockFirstCell + static_cast<int>(i);
        const auto character = static_cast<std::uint8_t>(text.At(i + 1));
        if (platform::PageCell(cell).character != character) {
            platform::SetPageCharacter(cell, character);
            changed = true;
            // "hh:mm:ss": a change before the seconds is a new minute.
            minuteTurned = minuteTurned || i < 5;
        }
    }
    if (minuteTurned) {
        platform::NoteMinuteTurn();
    }
    if (changed) {
        platform::NoteTickPageChange();
    }
}

// Whether the tick chain is this keyer's: only then does QuietTimerTicks know what the
// coming ticks do.
bool KeyerChainInstalled() {
    return installedVectors.installed &&
           platform::GetVector(TimerVector).routine == TickHandler &&
           platform::GetVector(ClockHookVector).routine == ClockTickHandler &&
           platform::GetVector(morseEngine.engineVector).routine == MorseDispatcher;
}

// Clock ticks (from the next one, counted 1, 2, ...) up to the first that redraws the
// screen clock or, with the queue empty, may start the automatic CQ.
std::int64_t ClockTicksToVisible() {
    const std::int64_t toRedraw =
        std::max<std::int64_t>(1, ClockRedrawDivider + 1 - std::int64_t{morseEngine.clockDivider});
    if (!keyerSettings.cqAuto || cqSuspended || !sendQueue.Empty()) {
        return toRedraw;
    }
    const std::int64_t toCq = std::max<std::int64_t>(
        1, std::int64_t{keyerSettings.cqIntervalTicks} - std::int64_t{cqCounter} + 1);
    return std::min(toRedraw, toCq);
}

// Ticks of a step counted with CountTick (counted 1, 2, ...) up to the one that ends it.
std::int64_t TicksToStepEnd(std::uint16_t lengthTicks) {
    return std::max<std::int64_t>(0, std::int64_t{lengthTicks} - morseEngine.elementTicks) + 1;
}

// Whether the coming engine ticks of the element being keyed change nothing outside the
// engine's counters: the key is down already and the tone sounds as the element wants it.
bool ElementKeyedAsWanted() {
    return morseEngine.elementTicks > 0 && ActiveDriver().KeyIsDown() &&
           !(keyerSettings.toneOn && platform::SoundChanges(keyerSettings.toneHz));
}

// Engine ticks (from the next one, counted 1, 2, ...) up to the first that keys, changes the
// tone or changes the queue; the ones before it only count an element or a gap. 0 with the
// queue empty (no engine tick does anything).
std::int64_t EngineTicksToVisible() {
    if (sendQueue.Empty()) {
        return 0;
    }
    const char character = HeadCharacter();
    const std::string_view pattern = HeadPattern(character);
    if (character != ' ' && pattern.empty()) {
        return 1; // a mark, a macro or a dropped character: the queue changes
    }
    switch (StepOf(pattern, morseEngine.elementStep)) {
    case CharacterStep::Dot:
        return ElementKeyedAsWanted() ? TicksToStepEnd(keyerTiming.dotTicks) : 1;
    case CharacterStep::Dash:
        return ElementKeyedAsWanted() ? TicksToStepEnd(keyerTiming.dashTicks) : 1;
    case CharacterStep::ElementGap:
        // The tick that ends a gap only counts too: the next element keys on the one after.
        return TicksToStepEnd(keyerTiming.elementGapTicks) + 1;
    case CharacterStep::LetterGap:
        return TicksToStepEnd(keyerTiming.letterGapTicks) + 1;
    case CharacterStep::Remove:
        break;
    }
    return 1;
}

// Timer ticks (from the next one, counted 1, 2, ...) up to the engine tick of that number,
// the ticks passed to the firmware (every 11th) counted in.
std::int64_t TimerTicksToEngineTick(std::int64_t engineTick) {
    const std::int64_t divider = std::clamp<std::int64_t>(morseEngine.tickDivider, 0, 10);
    const std::int64_t beforeFirmware = TicksPerFirmwareTick - 1 - divider;
    if (engineTick <= beforeFirmware) {
        return engineTick;
    }
    const std::int64_t after = engineTick - beforeFirmware;
    return beforeFirmware + 1 + after + (after - 1) / (TicksPerFirmwareTick - 1);
}

// A stop's automatic CQ: it waits until the operator starts it again.
void StopCqHeld() {
    cqCounter = 0;
    cqSuspended = true;
}

// What every driver's stop leaves of the engine, after its key-up: the character starts
// afresh, the queue holds a word space, and the automatic CQ waits.
void StopEngineStateHeld() {
    RestartCharacter();
    sendQueue = " ";
    StopCqHeld();
}

} // namespace

void AppendToSendQueue(std::string_view text) {
    platform::HoldTicks hold(platform::tickLock);
    sendQueue.Append(text);
}

void ReplaceSendQueue(std::string_view text) {
    platform::HoldTicks hold(platform::tickLock);
    sendQueue = text;
}

void EmptySendQueue() {
    platform::HoldTicks hold(platform::tickLock);
    sendQueue.Clear();
}

bool SendQueueEmpty() {
    platform::HoldTicks hold(platform::tickLock);
    return sendQueue.Empty();
}

char SendQueueLastChar() {
    platform::HoldTicks hold(platform::tickLock);
    return sendQueue.Empty() ? '\0' : sendQueue.At(sendQueue.Length());
}

void StopSendingAfterElementHeld(std::string_view text) {
    ReplaceQueueAfterElementHeld(text);
    StopCqHeld();
}

void RestartCharacter() {
    morseEngine.elementTicks = 0;
    morseEngine.elementStep = 0;
    morseEngine.elementLimit = 0;
}

void ReplaceQueueAfterElementHeld(std::string_view text) {
    // A device that takes text has been given what the engine started: it is cleared at once.
    if (const KeyingDriver& driver = ActiveDriver(); driver.DropText != nullptr) {
        driver.DropText();
    }
    const bool underway = !sendQueue.Empty() && !MorsePattern(HeadCharacter()).empty() &&
                          (morseEngine.elementStep > 0 || morseEngine.elementTicks > 0);
    if (!underway) {
        sendQueue = text;
        RestartCharacter();
        return;
    }
    // Steps 2k and 2k + 1 belong to element k + 1: it is keyed, or its gap is counted, and
    // the character ends after it. A limit already set stays (it is never below this one).
    const auto elements = static_cast<std::uint8_t>(morseEngine.elementStep / 2 + 1);
    if (morseEngine.elementLimit == 0 || elements < morseEngine.elementLimit) {
        morseEngine.elementLimit = elements;
    }
    LenStr<255> queue = std::string_view(&sendQueue.At(1), 1);
    queue.Append(text);
    sendQueue = queue;
}

void AddTypeAhead(char character) {
    platform::HoldTicks hold(platform::tickLock);
    typeAhead.Append(character);
}

void DropLastTypeAhead() {
    platform::HoldTicks hold(platform::tickLock);
    typeAhead.Delete(typeAhead.Length());
}

void ClearTypeAhead() {
    platform::HoldTicks hold(platform::tickLock);
    typeAhead.Clear();
}

std::int32_t ReadWorkTicks() {
    platform::HoldTicks hold(platform::tickLock);
    return workTicks;
}

void SetWorkTicks(std::int32_t ticks) {
    platform::HoldTicks hold(platform::tickLock);
    workTicks = ticks;
}

void SetWorkClock(bool on) {
    platform::HoldTicks hold(platform::tickLock);
    workClockOn = on;
}

void ComputeTiming(std::uint8_t speedWpm) {
    // A speed of 0 can only come from a configuration file; the keyer keeps its timing.
    if (speedWpm == 0) {
        return;
    }
    keyerTiming.dotTicks = static_cast<std::uint16_t>(300U / speedWpm);
    keyerTiming.dashTicks = static_cast<std::uint16_t>(keyerSettings.dashFactor / speedWpm);
    // A ratio loaded from a configuration file is taken as it stands; a gap beyond what the
    // tick count holds (or below none) is cut to it rather than converted out of range.
    const double gapTicks = std::round(keyerSettings.spaceRatio * 200.0 / speedWpm);
    keyerTiming.elementGapTicks =
        static_cast<std::uint16_t>(std::clamp(std::isnan(gapTicks) ? 0.0 : gapTicks, 0.0, 65535.0));
    keyerTiming.letterGapTicks = keyerTiming.dashTicks;
    keyerTiming.speedWpm = speedWpm;
}

void SetSpeed(std::uint8_t speedWpm) {
    if (speedWpm == 0) {
        return;
    }
    {
        platform::HoldTicks hold(platform::tickLock);
        ComputeTiming(speedWpm);
    }
    // An auto-repeated speed key must not run on.
    FlushKeys();
}

bool AdvanceElement(std::uint16_t lengthTicks) {
    if (!CountTick(morseEngine.elementTicks, lengthTicks)) {
        return false;
    }
    ++morseEngine.elementStep;
    return true;
}

std::uint8_t FindFreeVector() {
    for (unsigned vector = 0xFF; vector >= 0x5A; --vector) {
        if (platform::GetVector(static_cast<std::uint8_t>(vector)).farAddress == 0) {
            return static_cast<std::uint8_t>(vector);
        }
    }
    return 0xFD;
}

void InstallKeyer() {
    {
        platform::HoldTicks hold(platform::tickLock);
        if (installedVectors.installed) {
            return;
        }
        // The engine's vector first, so that no tick can raise an empty vector.
        installedVectors.engine = platform::GetVector(morseEngine.engineVector);
        platform::InstallRoutine(morseEngine.engineVector, MorseDispatcher);
        installedVectors.clockHook = platform::GetVector(ClockHookVector);
        platform::InstallRoutine(ClockHookVector, ClockTickHandler);
        installedVectors.timer = platform::GetVector(TimerVector);
        platform::InstallRoutine(TimerVector, TickHandler);
        installedVectors.installed = true;
    }
    platform::SetQuietTicksRoutine(QuietTimerTicks);
    // Divisor 1745h (5957), low byte first; the firmware's mode stays. Written without the
    // tick lock: the timer takes the new rate on its own thread.
    platform::PortOut(platform::TimerChannel0Port, 0x45);
    platform::PortOut(platform::TimerChannel0Port, 0x17);
}

void RemoveKeyer() {
    {
        platform::HoldTicks hold(platform::tickLock);
        if (!installedVectors.installed) {
            return;
        }
        platform::SetVector(TimerVector, installedVectors.timer);
        platform::SetVector(ClockHookVector, installedVectors.clockHook);
        platform::SetVector(morseEngine.engineVector, installedVectors.engine);
        installedVectors.installed = false;
    }
    platform::PortOut(platform::TimerChannel0Port, 0xFF);
    platform::PortOut(platform::TimerChannel0Port, 0xFF);
}

void TickHandler() {
    ++morseEngine.tickDivider;
    if (morseEngine.tickDivider >= TicksPerFirmwareTick) {
        morseEngine.tickDivider = 0;
        // The firmware's routine runs the clock hook and acknowledges the interrupt itself.
        if (platform::InterruptRoutine firmware = installedVectors.timer.routine) {
            firmware();
            return;
        }
    } else {
        platform::RaiseInterrupt(morseEngine.engineVector);
    }
    platform::PortOut(platform::InterruptControllerPort, platform::EndOfInterruptCommand);
}

void MorseDispatcher() {
    if (sendQueue.Empty()) {
        if (const KeyingDriver& driver = ActiveDriver(); driver.Idle != nullptr) {
            driver.Idle();
        }
        return;
    }
    const char character = HeadCharacter();
    const std::string_view pattern = HeadPattern(character);
    if (character == ' ' || !pattern.empty()) {
        if (HandOverCharacter(character)) {
            RunCharacterStep(pattern);
        }
        return;
    }
    switch (character) {
    case '+':
        ComputeTiming(RaisedSpeed());
        RemoveHead();
        break;
    case '-':
        ComputeTiming(keyerSettings.speedWpm);
        RemoveHead();
        break;
    case '#': {
        RemoveHead();
        PutInFront(typeAhead.View());
        typeAhead.Clear();
        break;
    }
    case '%': {
        const char mark = sendQueue.Length() >= 2 ? sendQueue.At(2) : '\0';
        RemoveHead(sendQueue.Length() >= 2 ? 2 : 1);
        ExpandMacro(mark);
        break;
    }
    case CqEndMark:
        cqCounter = 0;
        RemoveHead();
        break;
    default:
        RemoveHead();
        break;
    }
}

void ClockTickHandler() {
    ++morseEngine.clockDivider;
    if (keyerSettings.cqAuto && !cqSuspended) {
        ++cqCounter;
    }
    // A count at its largest stays there: past it the signed count would wrap.
    if (workClockOn && workTicks < INT32_MAX) {
        ++workTicks;
    }
    // Only with automatic CQ on: a counter left above the interval by a configuration loaded
    // with it off must not start a transmission. In a spoken mode F1's recorded message is
    // the CQ where there is one (the message player starts it), and a message playing waits.
    if (keyerSettings.cqAuto && cqCounter > keyerSettings.cqIntervalTicks && sendQueue.Empty() &&
        !cqSuspended && !MessagePlayingHeld() && !StartMessageCqHeld()) {
        RestartCharacter();
        sendQueue = CwBuffers[1];
        sendQueue.Append(CqEndMark);
        cqSuspended = false;
    }
    if (morseEngine.clockDivider > ClockRedrawDivider) {
        DrawScreenClock();
        morseEngine.clockDivider = 0;
    }
}

std::uint32_t QuietTimerTicks() {
    if (!KeyerChainInstalled()) {
        return 0;
    }
    // The clock ticks only count, up to the one that redraws the clock or starts the CQ; the
    // engine's ticks, up to the one that keys or changes the queue.
    const std::int64_t toFirstClockTick =
        std::max<std::int64_t>(1, TicksPerFirmwareTick - std::int64_t{morseEngine.tickDivider});
    std::int64_t visibleTick =
        toFirstClockTick + TicksPerFirmwareTick * (ClockTicksToVisible() - 1);
    if (const std::int64_t engineTick = EngineTicksToVisible(); engineTick > 0) {
        visibleTick = std::min(visibleTick, TimerTicksToEngineTick(engineTick));
    }
    return static_cast<std::uint32_t>(std::min<std::int64_t>(visibleTick - 1, 0xFFFF'FFFF));
}

void LinkKeyingDrivers() {
    platform::HoldTicks hold(platform::tickLock);
    SetSendingEngine(SendingEngine{AdvanceElement, StopEngineStateHeld, RemoveKeyer});
}

void ResetMorseEngine() {
    LinkKeyingDrivers();
    platform::HoldTicks hold(platform::tickLock);
    keyerSettings = KeyerSettings{};
    ComputeTiming(keyerSettings.speedWpm);
    morseEngine = MorseEngine{};
    morseEngine.engineVector = FindFreeVector();
    installedVectors = InstalledVectors{};
    sendQueue.Clear();
    cqSuspended = false;
    cqCounter = 0;
    workClockOn = true;
    workTicks = 0;
    typeAhead.Clear();
    typeAheadOn = false;
    serialText.Clear();
}
