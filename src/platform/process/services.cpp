/*
 * Holds the one service table and replaces it whole; only the pointers are copied, so the services
 * must outlive their use.
 */
#include "platform/process/services.h"

namespace platform {

Services services;

void InstallServices(const Services& installed) {
    services = installed;
    ResetSoundState();
}

} // namespace platform
