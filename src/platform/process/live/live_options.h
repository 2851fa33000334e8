#pragma once
// The command line of the live program: options for the ports and the side-tone, and the
// remaining (positional) arguments, which the program sees as its arguments.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/rig/live/live_rig.h"
#include "platform/sound/live/voice_choice.h"
#include "platform/sound/live/ptt_timed_voice.h"
#include "platform/ports/winkeyer_protocol.h"
#include "platform/net/net_target.h"

namespace platform::live {

// What a port of the map stands for: a device path, "record:FILE", "none", or unset (the
// default map found on the system).
struct PortMapping {
    bool set = false;
    std::string target;
};

struct LiveOptions {
    PortMapping com[4]; // --com1 .. --com4
    PortMapping lpt[3]; // --lpt1 .. --lpt3
    std::string tone = "auto"; // --tone auto|audio|pcspkr|wav:FILE|none
    VoiceChoice voice;         // --voice audio|wav:FILE|none
    bool pttOnRig = true;      // --ptt rig|none: with rig control, rig unless none
    PttTiming pttTiming;       // --ptt-delay MS, --ptt-tail MS
    winkeyer::PttTiming keyerPtt; // --keyer-ptt LEAD:TAIL|none: a keyer's PTT output
    bool listPorts = false;    // --list-ports
    bool listVoice = false;    // --list-voice
    bool keyTest = false;      // --key-test
    bool help = false;         // --help
    bool version = false;      // --version
    std::string summary;       // --summary NAME: write NAME.HTML and print the totals
    std::string masterCalls;   // --master FILE: the master call file of the check list
    bool cabrillo3 = false;    // --cabrillo 2.0|3.0: the version DRUKUJLOG writes
    RigTarget rig;             // --rigctld HOST[:PORT] or --rig MODEL:DEVICE[:BAUD]
    bool rigModelGiven = false; // --rig: its model is checked against the library at start
    bool clusterSet = false;    // --cluster HOST[:PORT]: a DX cluster node
    net::NetTarget cluster;
    bool rotatorSet = false;    // --rotctld HOST[:PORT]: a rotator daemon
    net::NetTarget rotator;
    int spotAgeMinutes = 0;     // --spot-age MINUTES: 0 keeps the band map's default
    std::vector<std::string> positional;
};

// Parses argv; false with a message in reason for an unknown option or a missing value.
bool ParseLiveOptions(int argc, char** argv, LiveOptions& options, char* reason,
                      std::size_t reasonSize);

} // namespace platform::live
