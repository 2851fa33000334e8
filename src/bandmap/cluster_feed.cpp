/*
 * Moves events from the cluster connection into the login and spot logic, and carries out what
 * that logic returns. A Connected event starts a new session, later lines and prompts advance it,
 * and a Closed event reads the phase it reached to choose the message. The session and the number
 * of the current connection are kept between turns in one shared record.
 */
#include "bandmap/cluster_feed.h"

#include <cstdio>
#include <string_view>

#include "bandmap/band_map.h"
#include "bandmap/cluster_session.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "keyer/keyer_display.h"
#include "platform/net/cluster.h"
#include "rig/rig_bands.h"

namespace {

struct ClusterFeedState {
    ClusterSession session;
    std::uint32_t connection = 0; // the connection whose events are being taken
    std::uint32_t spotsTaken = 0;
};

ClusterFeedState feed;

// "KLASTER: " + what happened + "; ponownie za N s".
void Say(std::string_view what, std::string_view detail, std::uint32_t seconds) {
    char text[128];
    // The views need not end in a zero, so their lengths go along as precisions; a text too long
    // for the buffer is cut.
    std::snprintf(text, sizeof text, "KLASTER: %.*s%.*s; ponownie za %u s",
                  static_cast<int>(what.size()), what.data(), static_cast<int>(detail.size()),
                  detail.data(), static_cast<unsigned>(seconds));
    ShowMessageLine(text, 60);
}

void TakeSpot(const Spot& spot) {
    const std::uint8_t band = BandOfFrequency(spot.frequencyHz);
    // Spots on other bands are passed over without a message.
    if (band == 0 || !ContestHasBand(band)) {
        return;
    }
    // The parsed spot has no mode, so it is derived from the frequency. The age counts from the
    // moment the spot is taken here, not from the time written in the line.
    if (AddToBandMap(spot.call.View(), spot.frequencyHz, ModeOfFrequency(spot.frequencyHz),
                     BandMapNowSeconds(), SpotSource::Cluster)) {
        ++feed.spotsTaken;
    }
}

// One step can ask for several things: a spot that is the first line after the call both reports
// the login and goes on the map. The tests are therefore independent, with the drop last.
void Apply(platform::net::Cluster& cluster, const ClusterStep& step) {
    if (!step.reply.Empty()) {
        cluster.Send(step.reply.View());
    }
    if (step.loggedIn) {
        cluster.Settled();
        LenStr<64> text = "KLASTER: zalogowano jako ";
        text.Append(feed.session.call.View());
        ShowMessageLine(text.View(), 60);
    }
    if (step.spot) {
        TakeSpot(step.spotTaken);
    }
    if (step.drop) {
        cluster.Drop(feed.connection);
    }
}

void Closed(const platform::net::ClusterEvent& event) {
    // Read before it is set back below, because the message depends on it: garbage, a refusal (the
    // call sent but not accepted), or a plain break in any other phase.
    const ClusterPhase phase = feed.session.phase;
    if (phase == ClusterPhase::Garbage) {
        Say("bledne dane z wezla", "", event.retrySeconds);
    } else if (ClusterClosedRefuses(feed.session)) {
        Say("wezel odmowil logowania", "", event.retrySeconds);
    } else {
        Say("polaczenie zerwane", "", event.retrySeconds);
    }
    feed.session.phase = ClusterPhase::AwaitPrompt;
}

void Take(platform::net::Cluster& cluster, const platform::net::ClusterEvent& event) {
    using Kind = platform::net::ClusterEventKind;
    // Stored before the event is handled, so that a drop asked for by this event names the
    // connection it came from.
    feed.connection = event.connection;
    switch (event.kind) {
    case Kind::Connected:
        // Each connection begins with a clean session; the phase of the last one would otherwise
        // keep the call from being sent again.
        StartClusterSession(feed.session, contestParams.stationCall.View());
        ShowMessageLine("KLASTER: polaczono, logowanie", 60);
        break;
    case Kind::Line:
        Apply(cluster, ClusterLine(feed.session, event.text.View(), event.cut, event.binary));
        break;
    case Kind::Prompt:
        Apply(cluster, ClusterPrompt(feed.session, event.text.View()));
        break;
    case Kind::Closed:
        Closed(event);
        break;
    case Kind::Unreachable: {
        LenStr<40> detail = " (";
        // Cut to 24 characters, which with the brackets makes at most 27 of the 40 available.
        detail.Append(event.text.View().substr(0, 24));
        detail.Append(")");
        Say("brak polaczenia", detail.View(), event.retrySeconds);
        break;
    }
    }
}

} // namespace

void TakeClusterEvents() {
    platform::net::Cluster* cluster = platform::net::InstalledCluster();
    if (cluster == nullptr) {
        return;
    }
    platform::net::ClusterEvent event;
    for (int taken = 0; taken < ClusterEventsPerTurn; ++taken) {
        // An empty queue ends the turn here, without asking for another.
        if (!cluster->TakeEvent(event)) {
            return;
        }
        Take(*cluster, event);
    }
    // Reached after four events in one turn, even if no fifth waits; the extra turn then finds
    // nothing and ends.
    cluster->WakeAgain();
}

void ResetClusterFeed() { feed = ClusterFeedState{}; }
