/*
 * Accepts each tone call and does nothing with it.
 */
#include "platform/sound/live/speaker_silent.h"

namespace platform::live {

void SilentSpeaker::ToneOn(std::uint16_t /*toneHz*/) {}

void SilentSpeaker::ToneOff() {}

} // namespace platform::live
