#pragma once
// The side-tone when there is no sound device or none is wanted: every call does nothing.

#include "platform/sound/live/speaker_backend.h"

namespace platform::live {

class SilentSpeaker final : public LiveSpeaker {
public:
    void ToneOn(std::uint16_t toneHz) override;
    void ToneOff() override;
    const char* Name() const override { return "silent"; }
};

} // namespace platform::live
