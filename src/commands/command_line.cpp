#include "commands/command_line.h"

#include <cstddef>

#include "console/message_line.h"
#include "commands/main_screen.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "core/clock_texts.h"
#include "core/confirm_quit.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_display.h"
#include "keyer/keying_driver.h"
#include "reports/adif_export.h"
#include "reports/cabrillo.h"
#include "reports/log_check.h"
#include "scoring/locator.h"
#include "scoring/multipliers.h"
#include "commands/keyer_commands.h"

namespace {

constexpr std::size_t CallFieldLength = 14;
constexpr std::uint8_t TwoMetreBand = 3;
constexpr int Green = 2;
constexpr int FreeSpaceLastColumn = 38;
constexpr int SuspectNoteLastColumn = 40;

// A command is either the whole text or the first characters of it (a shorter text never
// matches a prefix).
enum class Match { Exact, Prefix };

struct Command {
    std::string_view name;
    Match match;
    CommandResult (*run)(std::string_view text);
};

bool Matches(const Command& command, std::string_view text) {
    if (command.match == Match::Exact) {
        return text == command.name;
    }
    return text.substr(0, command.name.size()) == command.name;
}

// What follows the command's name: the parameter.
std::string_view Parameter(std::string_view text, std::size_t nameLength) {
    return nameLength < text.size() ? text.substr(nameLength) : std::string_view{};
}

// The port digit of COMn and LPTn; a text without one names a port the machine lacks,
// shown with a blank for the digit.
char PortDigit(std::string_view text) {
    return Parameter(text, 3).empty() ? ' ' : text[3];
}

// A command that only runs the operation of another subsystem.
template <void (*Operation)()> CommandResult Run(std::string_view /*text*/) {
    Operation();
    return CommandResult::Done;
}

std::string_view OnOff(bool on) {
    return on ? "WL. " : "WYL.";
}

// The QRB calculator works on locators, so only on 2 m.
CommandResult Qrb(std::string_view /*text*/) {
    if (programState.currentBand == TwoMetreBand) {
        QrbCalculator();
    }
    return CommandResult::Done;
}

CommandResult Clock(std::string_view /*text*/) {
    TimeDialog();
    return programState.fixedPrefix ? CommandResult::DoneRefill : CommandResult::Done;
}

CommandResult County(std::string_view text) {
    ShowCounty(text.substr(1, 2));
    return CommandResult::Done;
}

// An option of the program state switched, and shown at its cell of the panel's row 4.
template <bool ProgramState::*Option, int Column> CommandResult Switch(std::string_view /*text*/) {
    bool& option = programState.*Option;
    option = !option;
    WritePanelField(Column, 4, OnOff(option));
    return CommandResult::Done;
}

// Enter that sends, shown at the top right of the panel, outside its box.
CommandResult EnterSends(std::string_view /*text*/) {
    programState.enterSends = !programState.enterSends;
    DrawEnterSendsField();
    return CommandResult::Done;
}

CommandResult ComPort(std::string_view text) {
    SelectComPort(PortDigit(text));
    return CommandResult::Done;
}

CommandResult LptPort(std::string_view text) {
    SelectLptPort(PortDigit(text));
    return CommandResult::Done;
}

CommandResult SideTone(std::string_view text) {
    SideToneCommand(Parameter(text, 3));
    return CommandResult::Done;
}

CommandResult Qrq(std::string_view text) {
    QrqCommand(Parameter(text, 3));
    return CommandResult::Done;
}

// The calls of the new line and of every record behind it start with "SP" while the fixed
// prefix is on, and empty when it goes off. The new line's call is read by the macros at
// tick level, hence the ticks held off.
CommandResult FixedPrefix(std::string_view /*text*/) {
    programState.fixedPrefix = !programState.fixedPrefix;
    const std::string_view call = programState.fixedPrefix ? "SP" : "";
    platform::HoldTicks hold(platform::tickLock);
    for (unsigned i = logTable.newIndex; i <= logTable.capacity; ++i) {
        if (logTable.records[i] != nullptr) {
            logTable.records[i]->call = call;
        }
    }
    return CommandResult::DoneRefill;
}

CommandResult Help(std::string_view /*text*/) {
    ShowHelp();
    platform::SetTextBackground(Green);
    return CommandResult::Done;
}

// DRUKUJLOG writes the version in force, DRUKUJLOG2 and DRUKUJLOG3 the one they name.
CommandResult CabrilloLog(std::string_view text) {
    if (text == "DRUKUJLOG3") {
        CabrilloDialog(CabrilloVersion::V3);
    } else if (text == "DRUKUJLOG2") {
        CabrilloDialog(CabrilloVersion::V2);
    } else {
        CabrilloDialog();
    }
    LenStr<35> message = "LOG ZAWODOW OK -> ";
    message.Append(programState.contestName.View());
    message.Append(".CBR !");
    ShowMessageBar(message.View());
    // The contacts that look wrong go to NAME.CHK beside it; the message line counts them.
    const unsigned suspects = WriteLogCheck();
    if (suspects > 0) {
        LenStr<40> note = "Podejrzane QSO: ";
        note.Append(DecimalText(suspects).View());
        note.Append(" -> ");
        note.Append(programState.contestName.View());
        note.Append(".CHK");
        ShowMessageLine(note.View(), SuspectNoteLastColumn);
    }
    return CommandResult::Done;
}

CommandResult AutoCq(std::string_view text) {
    AutoCqCommand(Parameter(text, 4));
    return CommandResult::Done;
}

// The lines of the log still free: from the new line to the last allocated record.
CommandResult FreeSpace(std::string_view /*text*/) {
    const int freeLines = static_cast<int>(logTable.capacity) - logTable.newIndex + 1;
    LenStr<40> message = "  Dostepna pamiec dla ";
    message.Append(DecimalText(freeLines > 0 ? freeLines : 0).View());
    message.Append(" QSO`s");
    ShowMessageLine(message.View(), FreeSpaceLastColumn);
    return CommandResult::Done;
}

// Tested in this order; no two of them can match the same text.
// clang-format off
constexpr Command Commands[] = {
    {"ADIF",      Match::Exact,  Run<ExportAdif>},
    {"ADIF3",     Match::Exact,  Run<ExportAdifWithExchange>},
    {"QRB",       Match::Exact,  Qrb},
    {"CZAS",      Match::Exact,  Clock},
    {"/",         Match::Prefix, County},
    {"LISTA",     Match::Exact,  Run<ShowCountyList>},
    {"KONIEC",    Match::Exact,  Run<ConfirmQuit>},
    {"MNOZ",      Match::Exact,  Run<ShowWorkedMultipliers>},
    {"DB",        Match::Exact,  Switch<&ProgramState::databaseUse, 46>},
    {"COM",       Match::Prefix, ComPort},
    {"LPT",       Match::Prefix, LptPort},
    {"RTS",       Match::Exact,  Run<ToggleRts>},
    {"SPR",       Match::Exact,  Switch<&ProgramState::partialCheck, 52>},
    {"SKR",       Match::Exact,  Run<CutNumbersCommand>},
    {"DZW",       Match::Prefix, SideTone},
    {"QRQ",       Match::Prefix, Qrq},
    {"FIXSP",     Match::Exact,  FixedPrefix},
    {"POMOC",     Match::Exact,  Help},
    {"DRUKUJLOG", Match::Exact,  CabrilloLog},
    {"DRUKUJLOG2", Match::Exact, CabrilloLog},
    {"DRUKUJLOG3", Match::Exact, CabrilloLog},
    {"CQCQ",      Match::Prefix, AutoCq},
    {"PAM",       Match::Exact,  FreeSpace},
    {"ENTER",     Match::Exact,  EnterSends},
};
// clang-format on

} // namespace

namespace {

const Command* FindCommand(std::string_view text) {
    for (const Command& command : Commands) {
        if (Matches(command, text)) {
            return &command;
        }
    }
    return nullptr;
}

} // namespace

bool IsCommand(std::string_view text) {
    return FindCommand(text.substr(0, CallFieldLength)) != nullptr;
}

CommandResult RunCommand(std::string_view text) {
    text = text.substr(0, CallFieldLength);
    const Command* command = FindCommand(text);
    return command == nullptr ? CommandResult::NotACommand : command->run(text);
}
