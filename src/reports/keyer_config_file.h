#pragma once
// The keyer configuration file (NAME.SET): ten CR LF lines of keyer settings and the partial
// check switch, written from the settings in force and read back as a whole.

#include <cstdint>
#include <string_view>

struct ProgramConfig {
    std::uint8_t speedWpm = 32;
    std::uint8_t qrqStep = 0;
    bool cutNumbers = true;
    std::uint16_t toneHz = 500;
    bool partialCheck = false;
    double spaceRatio = 1.0;
    std::uint16_t dashFactor = 900;
    bool cqAuto = false;
    std::int32_t cqIntervalTicks = 0;
};

ProgramConfig ConfigInForce();
// Replaces the file only once it is complete; a failure is a run-time error.
void WriteConfigFile(std::string_view fileName, const ProgramConfig& config);
// Why a configuration file did not read. A fault, not a text: the dialog that chose the file
// words it on the message line with the file's name (ShowUnreadFile), and the tests compare
// the kind and the line.
struct ConfigReadFault {
    enum class Kind : std::uint8_t { None, NoFile, MissingLine, NoNumber };
    Kind kind = Kind::None;
    int line = 0; // the line of the file at fault, 1-based
};

// The whole file, read before anything changes. False, with the fault, for a file that is
// gone, ends before its tenth line, or holds no number on a number line; config is then
// left as it was.
bool ReadConfigFile(std::string_view fileName, ProgramConfig& config, ConfigReadFault& fault);
// Takes the settings over, with the ticks held off. Automatic CQ switched on by a file waits
// for F1 or CQCQ before it starts.
void ApplyConfig(const ProgramConfig& config);

// A real as the file holds it: optional sign, digits with an optional fraction and an
// optional exponent; false for anything else or a value beyond a double.
bool ParseConfigReal(std::string_view text, double& value);
