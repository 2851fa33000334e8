/*
 * Hands the tone option to ChooseSpeaker, which makes the choice.
 */
#include "platform/sound/live/live_speaker.h"

namespace platform::live {

ChosenSpeaker MakeLiveSpeaker(const LiveOptions& options) {
    return ChooseSpeaker(std::string_view(options.tone));
}

} // namespace platform::live
