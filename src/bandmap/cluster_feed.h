#pragma once
// The DX cluster's events taken by the foreground: the login answered, the spots on the
// contest's bands put on the map, and every failure said on the message line.

// Takes the events that wait, at most ClusterEventsPerTurn of them, so that keys typed
// meanwhile come first; more waiting ask for another turn.
constexpr int ClusterEventsPerTurn = 4;
void TakeClusterEvents();

void ResetClusterFeed();
