#pragma once
// The PC speaker: a tone at a frequency, silence, and a delay. Implementations are called
// from the timer thread and from the foreground and must be safe for both.

#include <cstdint>
#include <string_view>

namespace platform {

class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void ToneOn(std::uint16_t toneHz) = 0;
    virtual void ToneOff() = 0;
};

// Tone on at toneHz. The speaker timer's divisor is 1193181 / toneHz, which does not fit
// its 16 bits at 18 Hz or less: such a frequency leaves the speaker as it was.
void Sound(unsigned toneHz);
void NoSound();
// Whether Sound(toneHz) would change what the speaker sounds (the last Sound or NoSound since
// the services were installed says what that is).
bool SoundChanges(unsigned toneHz);
// Forgets the tone sounding: the speaker installed is silent.
void ResetSoundState();
void Delay(unsigned delayMs);
// 300 Hz for 500 ms, then silence: the program's warning tone.
void Beep();

// What the operator should know of the side-tone (for example that no sound device was
// found, so the program runs silently); empty when there is nothing to say. Set once by the
// live services before the program starts.
void SetSpeakerNotice(std::string_view notice);
std::string_view SpeakerNotice();

} // namespace platform
