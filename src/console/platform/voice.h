#pragma once
// The voice output: recorded messages played on the sound card (or written to a WAV file),
// and the radio's PTT keyed for their length. The program hands over a message as mono
// 16-bit samples at the output's rate and an id; the output plays it at once in place of
// whatever played, and when its last sample has sounded it calls the voice-ended routine
// with that id, from a thread of its own. Play and Stop never wait for the device: they may
// be called with the ticks held off, also from the tick routines.
//
// Without an output installed (no sound device, or --voice none) there is no voice, and the
// program keys the messages in CW.

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class VoiceOutput {
public:
    virtual ~VoiceOutput() = default;
    virtual std::uint32_t SampleRateHz() const = 0;
    // The samples must stay unchanged until the message has ended or was stopped.
    virtual void Play(std::span<const std::int16_t> samples, std::uint32_t id) = 0;
    // Silence at once; the message's end is not reported.
    virtual void Stop() = 0;
};

// The output, or null when there is none.
void InstallVoiceOutput(VoiceOutput* output);
VoiceOutput* InstalledVoiceOutput();
// An output opened at its first use, so that the sound library is loaded only when there is
// a message to play: the opener runs once, at the first OpenVoiceOutput, and what it gives
// is installed. Without an opener OpenVoiceOutput gives the installed output.
using VoiceOutputOpener = VoiceOutput* (*)();
void SetVoiceOutputOpener(VoiceOutputOpener opener);
VoiceOutput* OpenVoiceOutput();

// Called by the output when a message has played to its end; runs the routine the program
// set (nullptr: none). The routine takes the tick lock itself.
using VoiceEndedRoutine = void (*)(std::uint32_t id);
void SetVoiceEndedRoutine(VoiceEndedRoutine routine);
void NoteVoiceEnded(std::uint32_t id);

// Whether the voice messages key the radio's PTT through the rig (--ptt rig); otherwise the
// radio's VOX does it. Set once by the live services.
void SetPttOnRig(bool onRig);
bool PttOnRig();
// The PTT of a voice message: on at its start, off at its end or stop. Never waits: the rig
// thread carries it out. Nothing without a radio or with --ptt none.
void SetVoicePtt(bool on);
// What keys the PTT of the voice messages in place of the rig itself (the output that times
// the audio around it); nullptr: the rig.
using VoicePttRoutine = void (*)(bool on);
void SetVoicePttRoutine(VoicePttRoutine routine);

// No output, no opener, no routine, no PTT: for tests.
void ResetVoiceOutput();

} // namespace platform
