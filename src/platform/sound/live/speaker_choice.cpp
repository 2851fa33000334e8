/*
 * Turns the text of the tone option into an opened speaker. The text is parsed into a ToneChoice,
 * which is then tried against a set of openers; an opener builds a backend, opens it and hands it
 * over, or returns null with the refusal in the caller's buffer. Refusals are gathered into the
 * detail text, apart from the short notice. When nothing opens, a SilentSpeaker stands in, so the
 * caller need not test for null.
 */
#include "platform/sound/live/speaker_choice.h"

#include "platform/sound/live/speaker_audio.h"
#include "platform/sound/live/speaker_pcspkr.h"
#include "platform/sound/live/speaker_silent.h"
#include "platform/sound/live/speaker_wav.h"
#include "platform/process/reason.h"

namespace platform::live {

namespace {

// The notice is copied into a string of its own, so a caller may pass a view of a local buffer.
ChosenSpeaker Silent(std::string_view notice, std::string detail = {}) {
    return ChosenSpeaker{std::make_unique<SilentSpeaker>(), std::string(notice), std::move(detail)};
}

ChosenSpeaker Works(std::unique_ptr<LiveSpeaker> speaker, std::string detail = {}) {
    return ChosenSpeaker{std::move(speaker), "", std::move(detail)};
}

// Joins refusals in the order of the attempts, as in "sound card: X; PC speaker: Y".
void AddDetail(std::string& detail, std::string_view backend, const char* problem) {
    if (!detail.empty()) {
        detail += "; ";
    }
    detail += backend;
    detail += ": ";
    detail += problem;
}

} // namespace

// Fills a local value and hands it over only on success, so a refused text leaves the caller's
// choice as it was. The match is exact and case-sensitive.
bool ParseToneChoice(std::string_view text, ToneChoice& choice, char* reason,
                     std::size_t reasonSize) {
    constexpr std::string_view WavPrefix = "wav:";
    ToneChoice parsed;
    if (text == "auto") {
        parsed.backend = ToneBackend::Auto;
    } else if (text == "audio") {
        parsed.backend = ToneBackend::Audio;
    } else if (text == "pcspkr") {
        parsed.backend = ToneBackend::PcSpeaker;
    } else if (text == "none") {
        // substr cuts at the end of a shorter text, so "wa" simply compares unequal here.
        // "wav:out.wav" gives the path "out.wav", and "wav:" alone is refused below.
        parsed.backend = ToneBackend::None;
    } else if (text.substr(0, WavPrefix.size()) == WavPrefix) {
        parsed.backend = ToneBackend::Wav;
        parsed.wavPath = std::string(text.substr(WavPrefix.size()));
        if (parsed.wavPath.empty()) {
            return FormatReason(reason, reasonSize, "--tone wav: needs a file name (wav:FILE)");
        }
    } else {
        // A string_view need not end in a zero byte, hence the explicit length for the format.
        return FormatReason(reason, reasonSize,
                            "--tone takes auto, audio, pcspkr, wav:FILE or none, not \"%.*s\"",
                            static_cast<int>(text.size()), text.data());
    }
    choice = std::move(parsed);
    return true;
}

SpeakerOpeners SystemSpeakerOpeners() {
    SpeakerOpeners openers;
    // The return type is spelled out because nullptr and a pointer to the derived class would not
    // deduce to one type.
    openers.audio = [](char* reason, std::size_t reasonSize) -> std::unique_ptr<LiveSpeaker> {
        auto speaker = std::make_unique<AudioSpeaker>();
        if (!speaker->Open(reason, reasonSize)) {
            return nullptr;
        }
        return speaker;
    };
    openers.pcSpeaker = [](char* reason, std::size_t reasonSize) -> std::unique_ptr<LiveSpeaker> {
        auto speaker = std::make_unique<PcSpeaker>();
        if (!speaker->Open(PcSpeakerPaths{}, reason, reasonSize)) {
            return nullptr;
        }
        return speaker;
    };
    openers.wav = [](const std::string& path, char* reason,
                     std::size_t reasonSize) -> std::unique_ptr<LiveSpeaker> {
        auto speaker = std::make_unique<WavSpeaker>();
        if (!speaker->Open(path, WavSpeaker::Options{}, reason, reasonSize)) {
            return nullptr;
        }
        return speaker;
    };
    return openers;
}

// A backend asked for by name has no other device as fallback: its refusal leads straight to
// silence. Only Auto leaves the switch and walks through the devices.
ChosenSpeaker ChooseSpeaker(const ToneChoice& choice, const SpeakerOpeners& openers) {
    char problem[ReasonSize] = "";
    std::string detail;
    switch (choice.backend) {
    case ToneBackend::None:
        return Silent("");
    case ToneBackend::Audio:
        if (auto speaker = openers.audio(problem, sizeof problem)) {
            return Works(std::move(speaker));
        }
        AddDetail(detail, "sound card", problem);
        return Silent(NoSoundCardNotice, std::move(detail));
    case ToneBackend::PcSpeaker:
        if (auto speaker = openers.pcSpeaker(problem, sizeof problem)) {
            return Works(std::move(speaker));
        }
        AddDetail(detail, "PC speaker", problem);
        return Silent(NoPcSpeakerNotice, std::move(detail));
    case ToneBackend::Wav:
        if (auto speaker = openers.wav(choice.wavPath, problem, sizeof problem)) {
            return Works(std::move(speaker));
        }
        AddDetail(detail, "WAV file", problem);
        return Silent(NoWavFileNotice, std::move(detail));
    case ToneBackend::Auto:
        break;
    }
    if (auto speaker = openers.audio(problem, sizeof problem)) {
        return Works(std::move(speaker));
    }
    AddDetail(detail, "sound card", problem);
    // Emptied so that the sound card's refusal cannot show up again under the PC speaker's name.
    problem[0] = '\0';
    if (auto speaker = openers.pcSpeaker(problem, sizeof problem)) {
        // The tone works, so the notice stays empty, but the detail still tells why the sound card
        // was passed over.
        return Works(std::move(speaker), std::move(detail));
    }
    AddDetail(detail, "PC speaker", problem);
    return Silent(NoSoundNotice, std::move(detail));
}

ChosenSpeaker ChooseSpeaker(const ToneChoice& choice) {
    return ChooseSpeaker(choice, SystemSpeakerOpeners());
}

ChosenSpeaker ChooseSpeaker(std::string_view toneOption) {
    ToneChoice choice;
    char reason[ReasonSize] = "";
    if (!ParseToneChoice(toneOption, choice, reason, sizeof reason)) {
        return Silent(reason);
    }
    return ChooseSpeaker(choice);
}

} // namespace platform::live
