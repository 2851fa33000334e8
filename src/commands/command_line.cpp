#include "commands/command_line.h"

#include "commands/main_screen.h"
#include "console/platform/text_output.h"
#include "core/confirm_quit.h"

CommandResult RunCommand(std::string_view text) {
    text = text.substr(0, 14);
    if (text == "KONIEC") {
        ConfirmQuit();
        return CommandResult::Done;
    }
    if (text == "POMOC") {
        ShowHelp();
        platform::SetTextBackground(2);
        return CommandResult::Done;
    }
    // The other commands (ports, side tone, QRQ, automatic CQ, the fixed prefix, the
    // option switches, the county screens, the clock dialog, the export and the Cabrillo
    // log, the free space message) come with the command-line work; until then their
    // texts are taken as callsigns.
    return CommandResult::NotACommand;
}
