// Parses arbitrary command lines (the input split at NUL bytes into arguments): the options
// are accepted or refused with a message, never both; an accepted line builds its port map
// (nothing is opened) and its side-tone choice, and each contest name given is checked as
// the start-up checks it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process/live/live_options.h"
#include "platform/ports/live/port_map.h"
#include "platform/sound/live/speaker_choice.h"
#include "platform/process/reason.h"
#include "console/text_utils.h"
#include "core/contest_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"talmir"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // One byte past the size given must stay as it was: a refusal never writes beyond it.
    constexpr char Guard = '\x7F';
    char reason[platform::ReasonSize + 1] = "";
    reason[platform::ReasonSize] = Guard;
    platform::live::LiveOptions options;
    const bool accepted = platform::live::ParseLiveOptions(
        static_cast<int>(arguments.size()), argv.data(), options, reason, platform::ReasonSize);
    if (reason[platform::ReasonSize] != Guard ||
        std::memchr(reason, '\0', platform::ReasonSize) == nullptr ||
        accepted == (reason[0] != '\0')) {
        std::abort();
    }
    if (!accepted) {
        return 0;
    }
    if (options.positional.size() >= arguments.size()) {
        std::abort();
    }
    for (const auto& port : options.com) {
        if (port.set && port.target.empty()) {
            std::abort();
        }
    }
    platform::live::ToneChoice tone;
    if (!platform::live::ParseToneChoice(options.tone, tone, reason, platform::ReasonSize)) {
        std::abort(); // the option parser let through a tone the chooser refuses
    }
    platform::live::LivePortMap map;
    char mapReason[platform::ReasonSize] = "";
    if (!platform::live::BuildPortMap(options, {}, map, mapReason, sizeof mapReason) &&
        mapReason[0] == '\0') {
        std::abort();
    }
    for (const std::string& name : options.positional) {
        const LenStr<8> contest = UpperLatin(LenStr<8>(name));
        (void)IsValidFileName(contest.View());
    }
    return 0;
}
