#pragma once
// The choice of the live speaker from the --tone option.

#include <memory>

#include "console/platform/live/live_options.h"
#include "console/platform/speaker.h"

namespace platform::live {

// The speaker that --tone asks for; a silent one where no backend is available.
std::unique_ptr<Speaker> MakeLiveSpeaker(const LiveOptions& options);

} // namespace platform::live
