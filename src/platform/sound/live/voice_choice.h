#pragma once
// The voice output chosen by --voice, and the PTT by --ptt:
//   --voice audio     the sound card, through the side-tone's stream when it has one (the default)
//   --voice wav:FILE  a WAV recording of what would be played
//   --voice none      no voice: the message keys key CW
//   --ptt rig         the radio's PTT through the rig connection (the default with one)
//   --ptt none        nothing keyed: the radio's VOX
// An output that cannot be opened leaves the program without voice; the program says so
// once at start-up when there are messages to play.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sound/voice.h"

namespace platform::live {

class AudioSpeaker;

// What every live voice output offers beyond the service: an orderly end for the exit path
// and an end that is safe inside a crash signal handler.
class LiveVoiceOutput : public VoiceOutput {
public:
    // Silences the output and releases the device or file; no message end is told after it.
    // False when it could not complete its work (Problem says why). Safe to call twice.
    virtual bool Finish() { return true; }
    virtual void FinishFromSignal() {}
    virtual const char* Problem() const { return ""; }
};

enum class VoiceBackend { Audio, Wav, None };

struct VoiceChoice {
    VoiceBackend backend = VoiceBackend::Audio;
    std::string wavPath;
};

// Reads --voice's value; false with the message in reason for anything else.
bool ParseVoiceChoice(std::string_view text, VoiceChoice& choice, char* reason,
                      std::size_t reasonSize);
// Reads --ptt's value ("rig" or "none"); false with the message in reason.
bool ParsePttChoice(std::string_view text, bool& onRig, char* reason, std::size_t reasonSize);

// The output asked for, or null with the refusal in reason. sideTone is the side-tone's
// sound card stream when the tone plays on one: the voice then shares it.
std::unique_ptr<LiveVoiceOutput> OpenVoiceBackend(const VoiceChoice& choice, AudioSpeaker* sideTone,
                                                  char* reason, std::size_t reasonSize);

} // namespace platform::live
