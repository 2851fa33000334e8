#pragma once
// The live program's command line parsed from a list of words, as its tests give it; the
// program's name comes first. The refusal's text, if any, is left in error.

#include <string>
#include <vector>

#include "platform/process/live/live_options.h"
#include "platform/process/reason.h"

inline bool ParseLiveArguments(std::vector<std::string> arguments,
                               platform::live::LiveOptions& options, std::string& error) {
    std::string program = "talmir";
    std::vector<char*> argv{program.data()};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    char reason[platform::ReasonSize] = "";
    const bool parsed = platform::live::ParseLiveOptions(static_cast<int>(argv.size() - 1),
                                                         argv.data(), options, reason,
                                                         sizeof reason);
    error = reason;
    return parsed;
}
