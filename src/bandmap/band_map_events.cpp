#include "bandmap/band_map_events.h"

#include "antenna/antenna_line.h"
#include "bandmap/band_map.h"
#include "bandmap/band_map_file.h"
#include "bandmap/band_map_window.h"
#include "bandmap/cluster_feed.h"
#include "platform/rig/rig.h"
#include "core/log_table.h"
#include "platform/net/cluster.h"
#include "platform/net/rotator.h"
#include "rig/rig_follow.h"

namespace {

struct BandMapEventState {
    std::uint16_t statusNewIndex = 0; // the log's new line when the statuses were worked out
    std::uint32_t drawnChanges = 0;
};

BandMapEventState events;

} // namespace

bool IsBandMapEvent(KeyCode key) {
    return key == platform::RigEventKey || key == platform::net::ClusterEventKey ||
           key == platform::net::RotatorEventKey;
}

bool HandleBandMapEvent(KeyCode key, bool inCallField) {
    bool lineChanged = false;
    if (key == platform::RigEventKey) {
        lineChanged = FollowRig(inCallField);
    } else if (key == platform::net::ClusterEventKey) {
        TakeClusterEvents();
    } else if (key == platform::net::RotatorEventKey) {
        DrawAntennaLine(true);
    }
    AgeBandMap(BandMapNowSeconds());
    // The radio's mark moves with the radio; the cluster's spots change the entries. The
    // file is written at the start of a field, not here: its sync must not fall between two
    // keys of a burst of spots.
    DrawBandMap();
    return lineChanged;
}

void UpdateBandMapOnField() {
    if (logTable.newIndex != events.statusNewIndex) {
        events.statusNewIndex = logTable.newIndex;
        RefreshBandMapStatus();
    }
    const std::int64_t now = BandMapNowSeconds();
    AgeBandMap(now);
    if (bandMap.changes != events.drawnChanges) {
        events.drawnChanges = bandMap.changes;
        DrawBandMap();
    }
    SaveBandMapFile(now, false);
}

void BandMapMinute() {
    AgeBandMap(BandMapNowSeconds());
    DrawBandMap();
}

void ResetBandMapEvents() { events = BandMapEventState{}; }
