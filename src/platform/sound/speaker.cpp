#include "platform/sound/speaker.h"

#include "platform/time/clock.h"
#include "platform/process/services.h"
#include "platform/process/startup_notice.h"

#include <atomic>

namespace platform {
namespace {

// What the last Sound or NoSound left sounding, 0 for silence. The tick thread and the
// foreground both sound the speaker.
std::atomic<unsigned> soundingHz{0};

bool Audible(unsigned toneHz) { return toneHz > 18 && toneHz <= 65535; }

} // namespace

void Sound(unsigned toneHz) {
    if (!Audible(toneHz)) {
        return;
    }
    services.speaker->ToneOn(static_cast<std::uint16_t>(toneHz));
    soundingHz.store(toneHz, std::memory_order_relaxed);
}

void NoSound() {
    services.speaker->ToneOff();
    soundingHz.store(0, std::memory_order_relaxed);
}

bool SoundChanges(unsigned toneHz) {
    return Audible(toneHz) && soundingHz.load(std::memory_order_relaxed) != toneHz;
}

void ResetSoundState() { soundingHz.store(0, std::memory_order_relaxed); }

void Delay(unsigned delayMs) { WaitMicroseconds(delayMs * 1000U); }

namespace {
StartupNotice speakerNotice;
} // namespace

void SetSpeakerNotice(std::string_view notice) { speakerNotice.Set(notice); }

std::string_view SpeakerNotice() { return speakerNotice.View(); }

void Beep() {
    Sound(300);
    Delay(500);
    NoSound();
}

} // namespace platform
