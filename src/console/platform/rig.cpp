/*
 * A radio counts as followed exactly while a rig service is installed.
 */
#include "console/platform/rig.h"

#include "console/platform/services.h"

namespace platform {

bool RigFollowed() { return services.rig != nullptr; }

} // namespace platform
