/*
 * Passes characters one at a time to the rig service, which has the radio key them. The port opens
 * only with rig control on and a radio that answers a fresh reading; from then on open_ decides
 * whether Send and Clear reach the service.
 */
#include "console/platform/live/rig_port_device.h"

#include <cstdio>

#include "console/platform/rig.h"
#include "console/platform/services.h"

namespace platform::live {

bool RigPortDevice::Open(char* reason, std::size_t reasonSize) {
    if (IsOpen()) {
        return true;
    }
    if (!RigFollowed()) {
        std::snprintf(reason, reasonSize, "rig: brak sterowania radiem (--rigctld, --rig)");
        return false;
    }
    if (!services.rig->FreshReading(1500).answering) {
        std::snprintf(reason, reasonSize, "rig: radio nie odpowiada");
        return false;
    }
    open_.store(true);
    return true;
}

void RigPortDevice::Close(bool /*crash*/) {
    // The exchange lets one close per open stop the keyer, so the destructor after an explicit
    // Close sends nothing.
    if (open_.exchange(false) && services.rig != nullptr) {
        services.rig->StopMorse();
    }
}

TextKeyer::Answer RigPortDevice::Send(char character, std::uint8_t speedWpm) {
    if (!IsOpen() || services.rig == nullptr) {
        // A character for a closed port is dropped as taken; Wait comes only from the service
        // declining it.
        return Answer::Taken;
    }
    // The driver hands over the device's speed (the PARIS speed of the engine's dot).
    return services.rig->SendMorse(character, speedWpm) ? Answer::Taken : Answer::Wait;
}

void RigPortDevice::Clear() {
    if (IsOpen() && services.rig != nullptr) {
        services.rig->StopMorse();
    }
}

} // namespace platform::live
