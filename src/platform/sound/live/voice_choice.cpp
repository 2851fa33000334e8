/*
 * Turns the option texts into choices and a voice choice into an opened output. Each parser writes
 * its result only for a text it accepts, and OpenVoiceBackend returns an output only when its Open
 * succeeded, so a caller never receives a half-opened one.
 */
#include "platform/sound/live/voice_choice.h"

#include "platform/sound/live/voice_audio.h"
#include "platform/sound/live/voice_wav.h"
#include "platform/process/reason.h"

namespace platform::live {

bool ParseVoiceChoice(std::string_view text, VoiceChoice& choice, char* reason,
                      std::size_t reasonSize) {
    constexpr std::string_view WavPrefix = "wav:";
    // Filled apart from the caller's choice, which keeps its old value when the text is refused.
    VoiceChoice parsed;
    if (text == "audio") {
        parsed.backend = VoiceBackend::Audio;
    } else if (text == "none") {
        parsed.backend = VoiceBackend::None;
    } else if (text.substr(0, WavPrefix.size()) == WavPrefix && text.size() > WavPrefix.size()) {
        // A bare "wav:" is refused for want of a path, while "wav:a.wav" gives the path "a.wav".
        parsed.backend = VoiceBackend::Wav;
        parsed.wavPath = std::string(text.substr(WavPrefix.size()));
    } else {
        return FormatReason(reason, reasonSize,
                            "--voice takes audio, wav:FILE or none, not \"%.*s\"",
                            static_cast<int>(text.size()), text.data());
    }
    choice = std::move(parsed);
    return true;
}

bool ParsePttChoice(std::string_view text, bool& onRig, char* reason, std::size_t reasonSize) {
    if (text == "rig" || text == "none") {
        onRig = text == "rig";
        return true;
    }
    return FormatReason(reason, reasonSize, "--ptt takes rig or none, not \"%.*s\"",
                        static_cast<int>(text.size()), text.data());
}

std::unique_ptr<LiveVoiceOutput> OpenVoiceBackend(const VoiceChoice& choice, AudioSpeaker* sideTone,
                                                  char* reason, std::size_t reasonSize) {
    switch (choice.backend) {
    case VoiceBackend::None:
        // None also yields null, so the caller tells it from a failed open by its own choice, not
        // by the result.
        FormatReason(reason, reasonSize, "no voice asked for");
        return nullptr;
    case VoiceBackend::Wav: {
        auto output = std::make_unique<VoiceWav>();
        // The empty options leave the rate to VoiceWav::Open, which puts in its default.
        if (!output->Open(choice.wavPath, {}, reason, reasonSize)) {
            return nullptr;
        }
        return output;
    }
    case VoiceBackend::Audio:
        break;
    }
    auto output = std::make_unique<AudioVoice>();
    // On failure the unique_ptr destroys the output, whose Finish returns at once because no
    // watcher was started.
    if (!output->Open(sideTone, reason, reasonSize)) {
        return nullptr;
    }
    return output;
}

} // namespace platform::live
