#include "console/platform/speaker.h"

#include "console/platform/clock.h"
#include "console/platform/services.h"

namespace platform {

void Sound(unsigned toneHz) {
    if (toneHz <= 18 || toneHz > 65535) {
        return;
    }
    services.speaker->ToneOn(static_cast<std::uint16_t>(toneHz));
}

void NoSound() { services.speaker->ToneOff(); }

void Delay(unsigned delayMs) { WaitMicroseconds(delayMs * 1000U); }

namespace {
char speakerNotice[96] = {};
std::size_t speakerNoticeLength = 0;
} // namespace

void SetSpeakerNotice(std::string_view notice) {
    speakerNoticeLength = notice.copy(speakerNotice, sizeof speakerNotice);
}

std::string_view SpeakerNotice() { return {speakerNotice, speakerNoticeLength}; }

void Beep() {
    Sound(300);
    Delay(500);
    NoSound();
}

} // namespace platform
