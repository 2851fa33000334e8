#pragma once
// The commands typed into the call field of the log line.

#include <cstdint>
#include <string_view>

enum class CommandResult : std::uint8_t {
    NotACommand = 0, // the text is a callsign
    Done = 1,        // a command ran; the call field is emptied
    DoneRefill = 2,  // a command ran; the call field gets "SP" with the fixed prefix on
};

// Runs the command the text names (only its first 14 characters count).
CommandResult RunCommand(std::string_view text);
// Whether RunCommand would take the text as a command; nothing runs.
bool IsCommand(std::string_view text);
