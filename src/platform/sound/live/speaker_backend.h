#pragma once
// What every live side-tone backend offers beyond the speaker itself: an orderly end for the
// exit path, and an end that is safe inside a crash signal handler.

#include "platform/sound/speaker.h"

namespace platform::live {

class LiveSpeaker : public Speaker {
public:
    // Silences the tone and releases the device or file; later tone calls do nothing. Safe
    // to call more than once. False when the backend could not complete its work (a WAV
    // file that could not be written); Problem() then says why. Unlike the refusals of Open
    // (FormatReason into the caller's buffer) the problem is kept by the backend: it arises
    // on the recording's way, at a write of the tick level or at the exit path's close,
    // where no caller waits with a buffer, and the exit path reads it afterwards.
    virtual bool Finish() { return true; }
    // The crash path: only async-signal-safe calls (a PC speaker is told to stop, a WAV
    // header gets the sizes written so far). The process ends right after.
    virtual void FinishFromSignal() {}
    virtual const char* Problem() const { return ""; }
    // A short name of the backend for messages ("sound card", "PC speaker", ...).
    virtual const char* Name() const = 0;
};

} // namespace platform::live
