/*
 * Holds one cluster and one rotator pointer for the process, null until installed; it neither owns
 * nor deletes them, and access takes no lock.
 */
#include "platform/net/cluster.h"
#include "platform/net/rotator.h"

namespace platform::net {
namespace {

struct NetServices {
    Cluster* cluster = nullptr;
    Rotator* rotator = nullptr;
};

NetServices netServices;

} // namespace

Cluster* InstalledCluster() { return netServices.cluster; }
void InstallCluster(Cluster* cluster) { netServices.cluster = cluster; }
Rotator* InstalledRotator() { return netServices.rotator; }
void InstallRotator(Rotator* rotator) { netServices.rotator = rotator; }

} // namespace platform::net
