/*
 * Turns argv into a LiveOptions in one pass from left to right and stops at the first mistake with
 * false and a message in reason. An argument is sorted out first as positional, end mark or help;
 * the rest is split into name and value and matched against the port names, then a chain of option
 * names. The lambdas takeValue, flag and unknown share the state of the loop, and takeValue may
 * step the index on to the next argument. Fields set before a mistake stay set, so options is
 * complete only after true.
 */
#include "platform/process/live/live_options.h"

#include <cstring>
#include <string_view>

#include "platform/process/reason.h"
#include "platform/net/live/cluster_client.h"
#include "platform/net/live/rotator_client.h"

namespace platform::live {
namespace {

// "wav:" alone is refused, as it names no file; "wav:a.wav" passes, and whether the file can be
// written is not looked at here. substr on a text shorter than four characters just gives the
// whole text, so short values need no check of their own.
bool ValidTone(std::string_view tone) {
    return tone == "auto" || tone == "audio" || tone == "pcspkr" || tone == "none" ||
           (tone.substr(0, 4) == "wav:" && tone.size() > 4);
}

// The port option named by text ("com1".."com4", "lpt1".."lpt3"), or nullptr.
PortMapping* PortOption(LiveOptions& options, std::string_view name) {
    // The digit becomes an index from 0: "com2" gives 1, so com[1]. The test against '1' keeps the
    // difference from going below 0 before the cast to an unsigned type. "com5" gives 4 and "lpt4"
    // gives 3, both past their arrays, so they yield nullptr and end as unknown options.
    if (name.size() == 4 && name[3] >= '1') {
        const auto number = static_cast<std::size_t>(name[3] - '1');
        if (name.substr(0, 3) == "com" && number < 4) {
            return &options.com[number];
        }
        if (name.substr(0, 3) == "lpt" && number < 3) {
            return &options.lpt[number];
        }
    }
    return nullptr;
}

} // namespace

bool ParseLiveOptions(int argc, char** argv, LiveOptions& options, char* reason,
                      std::size_t reasonSize) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-" is too short for an option and counts as positional. After "--" everything
        // does, so a name that starts with a dash can still be given.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.positional.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            // Parsing goes on after the help option, so a bad option behind it still makes the
            // whole call fail.
            options.help = true;
            continue;
        }
        // "--name value" or "--name=value".
        std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
        std::string_view value;
        bool hasValue = false;
        // Only the first '=' splits: "--master=a=b" gives the name "master" and the value "a=b".
        // The value has to be cut out before name is shortened, because it is taken from the full
        // text.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        // The views need not end in a null character ("tone" in "--tone=none" is followed by '='),
        // so messages print them with %.*s, which wants the length as an int.
        const int nameLength = static_cast<int>(name.size());
        // Gets the value from behind '=' or from the next argument. In the second case i moves on,
        // so the loop does not read the value again as an argument; call it once per option.
        auto takeValue = [&]() -> bool {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    return FormatReason(reason, reasonSize, "the option --%.*s needs a value",
                                        nameLength, name.data());
                }
                value = argv[++i];
            }
            // Catches both "--tone=" and an empty argument after "--tone".
            if (value.empty()) {
                return FormatReason(reason, reasonSize, "the option --%.*s needs a value",
                                    nameLength, name.data());
            }
            // A missing value must not swallow the next option (and the one after it
            // become the contest name).
            if (value.substr(0, 2) == "--") {
                return FormatReason(reason, reasonSize,
                                    "the option --%.*s needs a value, not the option %.*s",
                                    nameLength, name.data(), static_cast<int>(value.size()),
                                    value.data());
            }
            return true;
        };
        auto flag = [&](bool& target) -> bool {
            // An on/off option refuses even "--version=1" instead of dropping the value silently.
            if (hasValue) {
                return FormatReason(reason, reasonSize, "the option --%.*s takes no value",
                                    nameLength, name.data());
            }
            target = true;
            return true;
        };
        auto unknown = [&]() -> bool {
            return FormatReason(reason, reasonSize, "unknown option %.*s",
                                static_cast<int>(argument.size()), argument.data());
        };

        // The name was cut after a single dash too, so without this stop "-tone" would pass as
        // "--tone". "-h" was handled above.
        if (argument[1] != '-') {
            return unknown();
        }
        if (PortMapping* port = PortOption(options, name)) {
            if (!takeValue()) {
                return false;
            }
            port->set = true;
            port->target = std::string(value);
        } else if (name == "tone") {
            if (!takeValue()) {
                return false;
            }
            if (!ValidTone(value)) {
                return FormatReason(
                    reason, reasonSize,
                    "--tone takes auto, audio, pcspkr, wav:FILE or none, not \"%.*s\"",
                    static_cast<int>(value.size()), value.data());
            }
            options.tone = std::string(value);
        } else if (name == "voice") {
            // The order matters: takeValue fills value, which the parser on the right reads, and
            // || skips the parser when there is none.
            if (!takeValue() || !ParseVoiceChoice(value, options.voice, reason, reasonSize)) {
                return false;
            }
        } else if (name == "ptt") {
            if (!takeValue() || !ParsePttChoice(value, options.pttOnRig, reason, reasonSize)) {
                return false;
            }
        } else if (name == "ptt-delay" || name == "ptt-tail") {
            // Both options share this branch; the reference picks the field that the parser
            // writes.
            int& millis = name == "ptt-delay" ? options.pttTiming.leadMillis
                                              : options.pttTiming.tailMillis;
            const std::string option = "--" + std::string(name);
            if (!takeValue()) {
                return false;
            }
            // The parser takes C strings, so the views are copied; the temporary copy of value
            // lives until the call has returned.
            if (!ParsePttMillis(option.c_str(), std::string(value).c_str(), millis, reason,
                                reasonSize)) {
                return false;
            }
        } else if (name == "list-ports") {
            if (!flag(options.listPorts)) {
                return false;
            }
        } else if (name == "keyer-ptt") {
            if (!takeValue()) {
                return false;
            }
            if (!winkeyer::ParsePttTiming(value, options.keyerPtt)) {
                return FormatReason(reason, reasonSize,
                                    "--keyer-ptt takes LEAD:TAIL in ms (0 to 2550) or none, not "
                                    "\"%.*s\"",
                                    static_cast<int>(value.size()), value.data());
            }
        } else if (name == "list-voice") {
            if (!flag(options.listVoice)) {
                return false;
            }
        } else if (name == "key-test") {
            if (!flag(options.keyTest)) {
                return false;
            }
        } else if (name == "master") {
            if (!takeValue()) {
                return false;
            }
            options.masterCalls = std::string(value);
        } else if (name == "cabrillo") {
            if (!takeValue()) {
                return false;
            }
            // The text is compared as it stands, so "3" or "3.00" is refused.
            if (value != "2.0" && value != "3.0") {
                return FormatReason(reason, reasonSize, "--cabrillo takes 2.0 or 3.0, not \"%.*s\"",
                                    static_cast<int>(value.size()), value.data());
            }
            options.cabrillo3 = value == "3.0";
        } else if (name == "summary") {
            if (!takeValue()) {
                return false;
            }
            options.summary = std::string(value);
        } else if ((name == "rigctld" || name == "rig") && RigControlBuilt()) {
            if (!takeValue()) {
                return false;
            }
            // Both names fill the same options.rig, so this one check stands for the pair.
            if (options.rig.set) {
                return FormatReason(reason, reasonSize, "give --rigctld or --rig once");
            }
            const std::string text(value);
            const bool parsed =
                name == "rig" ? ParseRigTarget(text, options.rig, reason, reasonSize)
                              : ParseRigctldTarget(text, options.rig, reason, reasonSize);
            if (!parsed) {
                return false;
            }
            options.rigModelGiven = name == "rig";
        } else if (name == "cluster" || name == "rotctld") {
            // The two network options differ only in default port, target and set flag, which this
            // bool selects. The flag goes up only after the target was parsed.
            const bool cluster = name == "cluster";
            if (!takeValue()) {
                return false;
            }
            if (cluster ? options.clusterSet : options.rotatorSet) {
                return FormatReason(reason, reasonSize, "give --%.*s once", nameLength, name.data());
            }
            const std::uint16_t defaultPort = cluster ? net::live::ClusterClient::DefaultPort
                                               : net::live::RotatorClient::DefaultPort;
            if (!net::ParseNetTarget(value, defaultPort, name, cluster ? options.cluster : options.rotator,
                                     reason, reasonSize)) {
                return false;
            }
            (cluster ? options.clusterSet : options.rotatorSet) = true;
        } else if (name == "spot-age") {
            if (!takeValue()) {
                return false;
            }
            int minutes = 0;
            for (char c : value) {
                // A character that is no digit, or a further digit once the number is above 1440,
                // gives 100000, which is itself above 1440 and so sticks to the end. "15000" runs
                // 1, 15, 150, 1500, 100000; "5x" runs 5, 100000. The number cannot overflow,
                // however long the text is.
                minutes = c >= '0' && c <= '9' && minutes <= 1440 ? minutes * 10 + (c - '0') : 100000;
            }
            if (minutes < 1 || minutes > 1440) {
                return FormatReason(reason, reasonSize,
                                    "--spot-age takes minutes from 1 to 1440, not \"%.*s\"",
                                    static_cast<int>(value.size()), value.data());
            }
            options.spotAgeMinutes = minutes;
        } else if (name == "version") {
            if (!flag(options.version)) {
                return false;
            }
        } else {
            // Port names out of range land here too, and so do --rigctld and --rig when
            // RigControlBuilt() is false.
            return unknown();
        }
    }
    return true;
}

} // namespace platform::live
