#pragma once
// The choice of the side-tone backend by the --tone option:
//   auto      the sound card, else the PC speaker, else silence (the default)
//   audio     the sound card          pcspkr   the PC speaker
//   wav:FILE  a WAV recording         none     silence
// A backend that cannot be opened leaves the program silent; the program runs on and shows
// the one-line notice of the choice on its message line at start-up, once.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sound/live/speaker_backend.h"

namespace platform::live {

enum class ToneBackend { Auto, Audio, PcSpeaker, Wav, None };

struct ToneChoice {
    ToneBackend backend = ToneBackend::Auto;
    std::string wavPath; // for Wav
};

// Reads the option's value; false with a message in reason for anything else.
bool ParseToneChoice(std::string_view text, ToneChoice& choice, char* reason,
                     std::size_t reasonSize);

struct ChosenSpeaker {
    std::unique_ptr<LiveSpeaker> speaker; // never null: silence when nothing else works
    std::string notice;                   // empty when the tone works as asked
    std::string detail;                   // why each backend tried was refused, for diagnostics
};

// How each backend is opened; replaceable so that the order of the fallbacks can be tested
// without devices. Each returns null and the refusal in reason when its device cannot be used.
struct SpeakerOpeners {
    std::function<std::unique_ptr<LiveSpeaker>(char* reason, std::size_t reasonSize)> audio;
    std::function<std::unique_ptr<LiveSpeaker>(char* reason, std::size_t reasonSize)> pcSpeaker;
    std::function<std::unique_ptr<LiveSpeaker>(const std::string& path, char* reason,
                                               std::size_t reasonSize)>
        wav;
};

// The real devices and files.
SpeakerOpeners SystemSpeakerOpeners();

ChosenSpeaker ChooseSpeaker(const ToneChoice& choice, const SpeakerOpeners& openers);
ChosenSpeaker ChooseSpeaker(const ToneChoice& choice);
// The option's text as it came; a value that does not parse leaves the program silent
// with the parse message as its notice.
ChosenSpeaker ChooseSpeaker(std::string_view toneOption);

// The notices, in the language of the screens; each fits the message line (35 columns).
constexpr std::string_view NoSoundNotice = "Brak dzwieku: podklad CW wylaczony";
constexpr std::string_view NoSoundCardNotice = "Brak karty dzwiekowej: podklad WYL.";
constexpr std::string_view NoPcSpeakerNotice = "Brak glosnika PC: podklad CW WYL.";
constexpr std::string_view NoWavFileNotice = "Blad pliku WAV: podklad CW WYL.";

} // namespace platform::live
