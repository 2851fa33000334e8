#pragma once
// The live keyboard: raw bytes read from the terminal without blocking, decoded into PC key
// codes. While the program waits for a key the display is flushed at least every 50 ms (the
// clock written by the timer runs on screen); a poll for a waiting key flushes it too when
// more than 20 ms passed since the last flush, since loops that animate until a key is
// waiting never wait. Both also act on a termination signal.

#include <cstdint>

#include "console/platform/display.h"
#include "console/platform/keyboard.h"
#include "console/platform/live/key_decoder.h"
#include "console/platform/live/live_rig.h"

namespace platform::live {

class TerminalKeyboard final : public Keyboard {
public:
    static constexpr std::int64_t WaitFlushMicros = 40'000;
    static constexpr std::int64_t PollFlushMicros = 20'000;

    // inputFd: the terminal; display: flushed while waiting (may be null).
    TerminalKeyboard(int inputFd, Display* display) : inputFd_(inputFd), display_(display) {}

    KeyDecoder& Decoder() { return decoder_; }

    bool KeyWaiting() override;
    KeyCode WaitKey() override;
    KeyCode WaitKeyOrRigEvent() override;

    // The radio whose changes WaitKeyOrRigEvent reports (null: none).
    void FollowRig(LiveRig* rig) { rig_ = rig; }

private:
    // Reads what the terminal has sent, waiting at most timeoutMicros (0: not at all); with
    // rigEvents a change of the radio ends the wait too.
    void ReadInput(std::int64_t timeoutMicros, bool rigEvents = false);
    KeyCode Wait(bool rigEvents);
    void FlushDisplay(std::int64_t nowMicros);

    int inputFd_;
    Display* display_;
    KeyDecoder decoder_;
    LiveRig* rig_ = nullptr;
    bool rigEventPending_ = false;
    std::int64_t lastFlushMicros_ = 0;
};

std::int64_t MonotonicNowMicros();

} // namespace platform::live
