/*
 * Takes a non-null rig service as the sign that a radio is followed.
 */
#include "platform/rig/rig.h"

#include "platform/process/services.h"

namespace platform {

bool RigFollowed() { return services.rig != nullptr; }

} // namespace platform
