#pragma once
// One connection to a DX cluster node as the program sees it, pure: what the node sent comes
// in (lines, and the prompt that waits for an answer without a line end), what to answer
// and what to tell the operator goes out. Nodes ask for the call with "login:" (DX Spider,
// AR-Cluster) or "Please enter your call:" (CC Cluster); the call is sent once. A node that
// asks again, says it refuses, or closes before anything else followed the call has refused
// the login. A line that had control bytes in it or was longer than the protocol's lines is
// garbage: the connection is given up and tried again later.

#include <cstdint>
#include <string_view>

#include "bandmap/spot_line.h"
#include "shared/len_str.h"

enum class ClusterPhase : std::uint8_t { AwaitPrompt, CallSent, LoggedIn, Refused, Garbage };

// What the client answers to one thing the node sent.
struct ClusterStep {
    LenStr<20> reply;      // to send to the node (the call and a line end), or empty
    bool spot = false;     // the line was a spot, in spotTaken
    Spot spotTaken;
    bool loggedIn = false; // the login was accepted just now
    bool drop = false;     // give the connection up (refused, garbage)
};

struct ClusterSession {
    ClusterPhase phase = ClusterPhase::AwaitPrompt;
    LenStr<14> call; // the station's call, sent at the prompt
};

void StartClusterSession(ClusterSession& session, std::string_view call);
// A complete line. cut: longer than the protocol's line, only its start is here; binary: it
// held control bytes.
ClusterStep ClusterLine(ClusterSession& session, std::string_view line, bool cut, bool binary);
// Text that waits without a line end (a prompt).
ClusterStep ClusterPrompt(ClusterSession& session, std::string_view text);
// The node closed the connection: true when that refused the login.
bool ClusterClosedRefuses(const ClusterSession& session);
