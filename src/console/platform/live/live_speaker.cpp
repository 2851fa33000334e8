#include "console/platform/live/live_speaker.h"

namespace platform::live {
namespace {

// No tone at all: the choice for --tone none and where no sound device is there.
class SilentSpeaker final : public Speaker {
public:
    void ToneOn(std::uint16_t) override {}
    void ToneOff() override {}
};

} // namespace

std::unique_ptr<Speaker> MakeLiveSpeaker(const LiveOptions&) {
    // The sound-card and PC-speaker backends join here.
    return std::make_unique<SilentSpeaker>();
}

} // namespace platform::live
