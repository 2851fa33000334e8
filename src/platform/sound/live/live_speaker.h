#pragma once
// The choice of the live speaker from the --tone option.

#include "platform/process/live/live_options.h"
#include "platform/sound/live/speaker_choice.h"

namespace platform::live {

// The speaker that --tone asks for (never null: a silent one where no backend is
// available), and the one-line notice to show at start-up when the tone fell silent.
// The exit path must call the speaker's Finish (FinishFromSignal on a crash).
ChosenSpeaker MakeLiveSpeaker(const LiveOptions& options);

} // namespace platform::live
