/*
 * Moves the keyer and program settings between memory and a text file of ten lines, with
 * ProgramConfig as the carrier. Saving goes from ConfigInForce to WriteConfigFile, loading from
 * ReadConfigFile to ApplyConfig, so file access happens outside the tick hold. The lines carry no
 * names: a value is known by its position alone, and the writer and the reader must keep the same
 * order.
 */
#include "reports/config_file.h"

#include <charconv>
#include <system_error>

#include "console/platform/runtime_error.h"
#include "console/platform/text_file.h"
#include "console/platform/timer.h"
#include "console/text_utils.h"
#include "core/program_state.h"
#include "keyer/keyer_display.h"
#include "keyer/keyer_settings.h"
#include "keyer/morse_engine.h"

namespace {

// The ratio in exponent form, 17 characters: " 1.0000000000E+00" for 1.0.
constexpr int RealWidth = 17;

void WriteNumber(platform::TextFile& file, std::int64_t value) {
    file.WriteLine(DecimalText(value).View());
}

// The spelling must stay in step with ReadFlag, which takes any text but this exact "TRUE" as
// false.
void WriteFlag(platform::TextFile& file, bool on) {
    file.WriteLine(on ? "TRUE" : "FALSE");
}

// Only the exact, upper-case word counts; every other text is false.
bool ReadFlag(platform::TextFile& file) {
    LenStr<14> text;
    file.ReadLine(text);
    return text == "TRUE";
}

bool IsBlankText(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A real as a number line is read: blank lines and blanks before it skipped, the rest of
// its line discarded; run-time error 106 when there is none.
double ReadRealLine(platform::TextFile& file) {
    char line[255];
    std::string_view text;
    do {
        if (file.Eof()) {
            platform::RunError(platform::RuntimeErrorCode::InvalidNumericFormat);
        }
        text = std::string_view(line, file.ReadLine(line, sizeof line));
    } while (IsBlankText(text));
    // The loop ended on a text with a non-blank character, so start is a valid position here.
    const std::size_t start = text.find_first_not_of(" \t");
    const std::size_t end = text.find_first_of(" \t", start);
    double value = 0;
    // Only the first word is parsed: "1.5 abc" gives 1.5. Without a blank behind the number, end
    // is npos and substr takes the rest of the line.
    if (!ParseConfigReal(text.substr(start, end == std::string_view::npos ? end : end - start),
                         value)) {
        platform::RunError(platform::RuntimeErrorCode::InvalidNumericFormat);
    }
    return value;
}

} // namespace

// Takes the whole text or nothing: "1.0x", an empty text, ".5" and a number beyond the range of a
// double all return false and leave value as it was.
bool ParseConfigReal(std::string_view text, double& value) {
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no leading "+". The digit test
    // below then also rejects a second sign, as in "+-1".
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit first: from_chars would also take "inf" and "nan", which no file holds.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    double parsed = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc{} || last != end) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

// The hold lasts until the return, so the copied settings belong together and no tick changes one
// of them halfway.
ProgramConfig ConfigInForce() {
    ProgramConfig config;
    platform::HoldTicks hold(platform::tickLock);
    config.speedWpm = keyerSettings.speedWpm;
    config.qrqStep = keyerSettings.qrqStep;
    config.cutNumbers = keyerSettings.cutNumbers;
    config.toneHz = keyerSettings.toneHz;
    config.partialCheck = programState.partialCheck;
    config.spaceRatio = keyerSettings.spaceRatio;
    config.dashFactor = keyerSettings.dashFactor;
    config.cqAuto = keyerSettings.cqAuto;
    config.cqIntervalTicks = keyerSettings.cqIntervalTicks;
    return config;
}

void WriteConfigFile(std::string_view fileName, const ProgramConfig& config) {
    platform::TextFile file;
    file.Create(fileName);
    WriteNumber(file, config.speedWpm);
    WriteNumber(file, config.qrqStep);
    WriteFlag(file, config.cutNumbers);
    WriteNumber(file, config.toneHz);
    WriteNumber(file, config.qrqStep);
    WriteFlag(file, config.partialCheck);
    file.WriteLine(RealToText(config.spaceRatio, RealWidth, RealWidth).View());
    WriteNumber(file, config.dashFactor);
    WriteFlag(file, config.cqAuto);
    WriteNumber(file, config.cqIntervalTicks);
    file.Close();
}

ProgramConfig ReadConfigFile(std::string_view fileName) {
    ProgramConfig config;
    platform::TextFile file;
    file.OpenRead(fileName);
    // Numbers are cut to the width of their field, not checked against a range: 300 becomes 44
    // here, and -1 becomes 255.
    config.speedWpm = static_cast<std::uint8_t>(file.ReadNumberLine() & 0xFF);
    config.qrqStep = static_cast<std::uint8_t>(file.ReadNumberLine() & 0xFF);
    config.cutNumbers = ReadFlag(file);
    config.toneHz = static_cast<std::uint16_t>(file.ReadNumberLine() & 0xFFFF);
    // Line 5 repeats the QRQ step; its value is the one that stays.
    config.qrqStep = static_cast<std::uint8_t>(file.ReadNumberLine() & 0xFF);
    config.partialCheck = ReadFlag(file);
    config.spaceRatio = ReadRealLine(file);
    config.dashFactor = static_cast<std::uint16_t>(file.ReadNumberLine() & 0xFFFF);
    config.cqAuto = ReadFlag(file);
    // The detour through the unsigned type keeps the low 32 bits, so a negative interval comes
    // back with its sign.
    config.cqIntervalTicks =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(file.ReadNumberLine()));
    file.Close();
    return config;
}

// Puts a complete configuration in force. The keyer's settings change under one hold, so that a
// tick sees either the old set or the new one; partialCheck is stored before the hold begins.
void ApplyConfig(const ProgramConfig& config) {
    programState.partialCheck = config.partialCheck;
    platform::HoldTicks hold(platform::tickLock);
    keyerSettings.speedWpm = config.speedWpm;
    keyerSettings.qrqStep = config.qrqStep;
    keyerSettings.cutNumbers = config.cutNumbers;
    keyerSettings.toneHz = config.toneHz;
    keyerSettings.spaceRatio = config.spaceRatio;
    keyerSettings.dashFactor = config.dashFactor;
    keyerSettings.cqAuto = config.cqAuto;
    // With cqAuto on, cqSuspended is set within the same hold, before a tick can see the new flag
    // alone. With it off, cqSuspended keeps its value.
    if (config.cqAuto) {
        cqSuspended = true;
    }
    keyerSettings.cqIntervalTicks = config.cqIntervalTicks;
}
