/*
 * Passes tones to the installed speaker service and times the beep by the clock; a start-up notice
 * is kept beside them.
 */
#include "console/platform/speaker.h"

#include "console/platform/clock.h"
#include "console/platform/services.h"
#include "console/platform/startup_notice.h"

namespace platform {

void Sound(unsigned toneHz) {
    // A tone out of range leaves whatever sounds unchanged; the upper limit keeps the cast to 16
    // bits lossless.
    if (toneHz <= 18 || toneHz > 65535) {
        return;
    }
    services.speaker->ToneOn(static_cast<std::uint16_t>(toneHz));
}

void NoSound() { services.speaker->ToneOff(); }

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
