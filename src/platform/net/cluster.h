#pragma once
// A DX cluster node on the network, served by a thread of its own that owns the connection:
// it connects, reads what the node sends, cuts it into lines and hands them to the
// foreground as events, and writes what the foreground answers. The foreground takes the
// events where it takes keys (ClusterEventKey), so nothing a node does ever holds up a key.
// A connection that fails, is dropped by the node or given up by the foreground is tried
// again after a back-off that doubles from 1 s up to a minute; a session that logged in
// starts the back-off afresh.

#include <cstdint>
#include <string_view>

#include "shared/key_code.h"
#include "shared/len_str.h"

namespace platform::net {

enum class ClusterEventKind : std::uint8_t {
    Connected,   // the connection is open; the node's greeting follows
    Line,        // a line, in text (cut and binary as the splitter marked it)
    Prompt,      // text that waits without a line end, in text
    Closed,      // the node closed the connection or it broke
    Unreachable, // no connection could be made; text says why
};

struct ClusterEvent {
    ClusterEventKind kind = ClusterEventKind::Closed;
    bool cut = false;
    bool binary = false;
    LenStr<255> text;
    std::uint32_t retrySeconds = 0; // Closed, Unreachable: the wait before the next try
    std::uint32_t connection = 0;   // the count of the connection the event belongs to
};

class Cluster {
public:
    virtual ~Cluster() = default;
    // The oldest event not taken yet; false when there is none. Never waits.
    virtual bool TakeEvent(ClusterEvent& event) = 0;
    // Text for the node (the login's answer); never waits, dropped without a connection.
    virtual void Send(std::string_view text) = 0;
    // Gives the connection up (a refused login, garbage) and tries again after the back-off;
    // a drop for a connection that has ended already does nothing, so it never ends the next.
    virtual void Drop(std::uint32_t connection) = 0;
    // The login was accepted: the next failure starts the back-off afresh.
    virtual void Settled() = 0;
    // Asks for another ClusterEventKey although nothing new came: the foreground took only
    // part of what waits, to let the keys come first.
    virtual void WakeAgain() = 0;
};

// The key code of events from the cluster (no key of the keyboard has scan code F4h).
constexpr std::uint8_t ClusterEventScan = 0xF4;
constexpr KeyCode ClusterEventKey = ExtendedKey(ClusterEventScan);

// The node of --cluster, null without one.
Cluster* InstalledCluster();
void InstallCluster(Cluster* cluster);

} // namespace platform::net
