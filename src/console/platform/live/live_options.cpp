/*
 * Parses the command line into LiveOptions in one left-to-right pass that stops at the first
 * error. Each argument is either kept as positional or split into a name and an optional value,
 * and the branch for that name then calls takeValue or flag to enforce whether a value belongs
 * there. On a false return, error holds the message and options may already contain what came
 * before the bad argument, so callers should not use it.
 */
#include "console/platform/live/live_options.h"


#include <cstring>
#include <string_view>

namespace platform::live {
namespace {

bool ValidTone(std::string_view tone) {
    // "wav:" needs at least one character after it: "wav:a" passes, a bare "wav:" does not.
    return tone == "auto" || tone == "audio" || tone == "pcspkr" || tone == "none" ||
           (tone.substr(0, 4) == "wav:" && tone.size() > 4);
}

// The port option named by text ("com1".."com4", "lpt1".."lpt3"), or nullptr.
PortMapping* PortOption(LiveOptions& options, std::string_view name) {
    // The lower bound must come before the subtraction: "com0" would otherwise wrap to a huge
    // index. "com4" gives 3 and fits; "com5" gives 4 and fails the check below.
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

bool ParseLiveOptions(int argc, char** argv, LiveOptions& options, std::string& error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-" is too short to be an option and counts as positional, as does everything
        // after "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.positional.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            options.help = true;
            continue;
        }
        // "--name value" or "--name=value".
        std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
        std::string_view value;
        bool hasValue = false;
        // Only the first '=' splits, so "--tone=wav:a=b" keeps "wav:a=b" as its value.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    error = "the option --" + std::string(name) + " needs a value";
                    return false;
                }
                // Advancing i consumes the next argument, so the loop does not parse it again as
                // an option or positional.
                value = argv[++i];
            }
            // Catches both "--com1=" and an empty argument after "--com1".
            if (value.empty()) {
                error = "the option --" + std::string(name) + " needs a value";
                return false;
            }
            // A missing value must not swallow the next option (and the one after it
            // become the contest name).
            if (value.substr(0, 2) == "--") {
                error = "the option --" + std::string(name) + " needs a value, not the option " +
                        std::string(value);
                return false;
            }
            return true;
        };
        auto flag = [&](bool& target) -> bool {
            if (hasValue) {
                error = "the option --" + std::string(name) + " takes no value";
                return false;
            }
            target = true;
            return true;
        };

        // Single-dash arguments get this far so that -h can be recognised above; any other is
        // refused, even "-tone".
        if (argument[1] != '-') {
            error = "unknown option " + std::string(argument);
            return false;
        }
        // The pointer leads into options itself, so writing through it stores the result. A port
        // given twice keeps the last target.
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
                error = "--tone takes auto, audio, pcspkr, wav:FILE or none, not \"" +
                        std::string(value) + "\"";
                return false;
            }
            options.tone = std::string(value);
        } else if (name == "voice") {
            // takeValue has to run first: it fills value, and the short circuit keeps its error
            // message from being replaced by the parser's.
            if (!takeValue() || !ParseVoiceChoice(value, options.voice, error)) {
                return false;
            }
        } else if (name == "ptt") {
            if (!takeValue() || !ParsePttChoice(value, options.pttOnRig, error)) {
                return false;
            }
        } else if (name == "list-ports") {
            if (!flag(options.listPorts)) {
                return false;
            }
        } else if (name == "key-test") {
            if (!flag(options.keyTest)) {
                return false;
            }
        } else if (name == "summary") {
            if (!takeValue()) {
                return false;
            }
            options.summary = std::string(value);
        } else if ((name == "rigctld" || name == "rig") && RigControlBuilt()) {
            // When RigControlBuilt() is false, both names fall through to the unknown option error
            // at the end.
            if (!takeValue()) {
                return false;
            }
            // Both spellings fill the same options.rig, so a second one is refused rather than
            // silently replacing the first.
            if (options.rig.set) {
                error = "give --rigctld or --rig once";
                return false;
            }
            const std::string text(value);
            const bool parsed = name == "rig" ? ParseRigTarget(text, options.rig, error)
                                              : ParseRigctldTarget(text, options.rig, error);
            if (!parsed) {
                return false;
            }
            options.rigModelGiven = name == "rig";
        } else if (name == "version") {
            if (!flag(options.version)) {
                return false;
            }
        } else {
            error = "unknown option " + std::string(argument);
            return false;
        }
    }
    return true;
}

} // namespace platform::live
