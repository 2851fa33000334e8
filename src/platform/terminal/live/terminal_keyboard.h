#pragma once
// The live keyboard: raw bytes read from the terminal without blocking, decoded into PC key
// codes. The display is flushed when the program starts waiting for a key and whenever the
// ticks change the page while it waits (the screen clock; the tick routines' page-change
// notice wakes the wait), so an idle program sleeps until something shows; a poll for a
// waiting key flushes it too when more than 20 ms passed since the last flush, since loops
// that animate until a key is waiting never wait. Both also act on a termination signal.

#include <cstdint>

#include "platform/terminal/display.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "platform/rig/live/live_rig.h"

namespace platform::live {

std::int64_t MonotonicNowMicros();

class TerminalKeyboard final : public Keyboard {
public:
    static constexpr std::int64_t PollFlushMicros = 20'000;
    using MicrosClock = std::int64_t (*)();

    // inputFd: the terminal; display: flushed while waiting (may be null); nowMicros: the
    // monotonic clock of the Escape timeout and the flushes (a test gives its own). The tick
    // routines' page-change notices go to the keyboard made last.
    TerminalKeyboard(int inputFd, Display* display, MicrosClock nowMicros = MonotonicNowMicros);

    KeyDecoder& Decoder() { return decoder_; }

    bool KeyWaiting() override;
    KeyCode WaitKey() override;
    KeyCode WaitKeyOrRigEvent() override;

    // The radio whose changes WaitKeyOrRigEvent reports (null: none).
    void FollowRig(LiveRig* rig) { rig_ = rig; }
    // Another input whose descriptor is readable while its events wait (the DX cluster, the
    // rotator): WaitKeyOrRigEvent reports it as key, after the keys typed before it.
    static constexpr int MaxInputEvents = 2;
    bool WatchInput(int fd, KeyCode key);

private:
    // Reads what the terminal has sent, waiting at most timeoutMicros (0: not at all, -1:
    // until something comes); with rigEvents a change of the radio ends the wait too (and
    // Wait answers a port device's event as PortEventKey). True
    // when the page changed or a signal came meanwhile.
    bool ReadInput(std::int64_t timeoutMicros, bool rigEvents = false);
    // With events, a change of the radio followed and a turn of the minute end the wait too.
    KeyCode Wait(bool events);
    void FlushDisplay(std::int64_t nowMicros);

    int inputFd_;
    Display* display_;
    KeyDecoder decoder_;
    LiveRig* rig_ = nullptr;
    bool rigEventPending_ = false;
    struct WatchedInput {
        int fd = -1;
        KeyCode key = 0;
        bool pending = false;
    };
    WatchedInput inputs_[MaxInputEvents];
    MicrosClock nowMicros_;
    std::int64_t lastFlushMicros_ = 0;
};

} // namespace platform::live
