#include "reports/keyer_config_file.h"

#include <charconv>
#include <system_error>
#include <type_traits>

#include "platform/files/files.h"
#include "platform/files/number_text.h"
#include "platform/files/text_file.h"
#include "platform/time/timer.h"
#include "console/text_utils.h"
#include "core/program_state.h"
#include "keyer/keyer_display.h"
#include "keyer/keyer_settings.h"
#include "keyer/morse_engine.h"

// Every line of the file once, in its order: the line's format, the setting's member of
// ProgramConfig, and where the setting is in force. Line 5 repeats the QRQ step of line 2; as
// both are read, the value of line 5 is the one that stays.
#define TALMIR_CONFIG_LINES(X)                                                                     \
    X(Integer, speedWpm, keyerSettings.speedWpm)                                                   \
    X(Integer, qrqStep, keyerSettings.qrqStep)                                                     \
    X(Flag, cutNumbers, keyerSettings.cutNumbers)                                                  \
    X(Integer, toneHz, keyerSettings.toneHz)                                                       \
    X(Integer, qrqStep, keyerSettings.qrqStep)                                                     \
    X(Flag, partialCheck, programState.partialCheck)                                               \
    X(Real, spaceRatio, keyerSettings.spaceRatio)                                                  \
    X(Integer, dashFactor, keyerSettings.dashFactor)                                               \
    X(Flag, cqAuto, keyerSettings.cqAuto)                                                          \
    X(Integer, cqIntervalTicks, keyerSettings.cqIntervalTicks)

namespace {

// The ratio in exponent form, 17 characters: " 1.0000000000E+00" for 1.0.
constexpr int RealWidth = 17;

void WriteInteger(platform::TextFile& file, std::int64_t value) {
    file.WriteLine(DecimalText(value).View());
}

void WriteFlag(platform::TextFile& file, bool on) {
    file.WriteLine(on ? "TRUE" : "FALSE");
}

void WriteReal(platform::TextFile& file, double value) {
    file.WriteLine(RealToText(value, RealWidth, RealWidth).View());
}

bool IsBlankText(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Reads the file line by line as its formats say, counting the lines for a fault: a number
// line skips blank lines and blanks before its number and discards the rest of its line.
class ConfigReader {
public:
    ConfigReader(platform::TextFile& file, ConfigReadFault& fault) : file_(file), fault_(fault) {}

    // Only the exact, upper-case word counts; every other text is false.
    bool Flag(bool& on) {
        std::string_view text;
        if (!NextLine(text)) {
            return false;
        }
        // The whole text is compared, so "true" or "TRUE" with a blank behind it reads as false
        // and is no fault. Blank lines are not skipped here either: an empty line is a false flag.
        on = text.substr(0, 14) == "TRUE";
        return true;
    }

    // A number too large for its field wraps instead of failing: 300 read into the 8-bit speed
    // becomes 44. The step through the unsigned type keeps a negative number intact in a signed
    // field.
    template <typename T> bool Integer(T& value) {
        std::string_view token;
        if (!NumberToken(token)) {
            return false;
        }
        const auto parsed = platform::ParseInteger(token);
        if (!parsed) {
            return Fault(ConfigReadFault::Kind::NoNumber);
        }
        // Kept in the value's width, as the file's numbers always were.
        value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(*parsed));
        return true;
    }

    bool Real(double& value) {
        std::string_view token;
        if (!NumberToken(token)) {
            return false;
        }
        return ParseConfigReal(token, value) || Fault(ConfigReadFault::Kind::NoNumber);
    }

private:
    bool Fault(ConfigReadFault::Kind kind) {
        fault_.kind = kind;
        fault_.line = kind == ConfigReadFault::Kind::MissingLine ? line_ + 1 : line_;
        return false;
    }

    bool NextLine(std::string_view& text) {
        if (file_.Eof()) {
            return Fault(ConfigReadFault::Kind::MissingLine);
        }
        // The text is a view into buffer_ and the next read overwrites it, so each caller finishes
        // with it before asking for another line.
        text = std::string_view(buffer_, file_.ReadLine(buffer_, sizeof buffer_));
        ++line_;
        return true;
    }

    // The first word of the next line that is not blank.
    bool NumberToken(std::string_view& token) {
        std::string_view text;
        // Skipped blank lines are counted too, which keeps a reported line number equal to the one
        // in the file.
        do {
            if (!NextLine(text)) {
                return false;
            }
        } while (IsBlankText(text));
        const std::size_t start = text.find_first_not_of(" \t");
        const std::size_t end = text.find_first_of(" \t", start);
        // When no blank follows, the token runs to the end of the line; "  900 ms" gives "900".
        token = text.substr(start, end == std::string_view::npos ? end : end - start);
        return true;
    }

    platform::TextFile& file_;
    ConfigReadFault& fault_;
    int line_ = 0;
    char buffer_[255] = {};
};

} // namespace

// Leaves value as it was unless the whole text is a number.
bool ParseConfigReal(std::string_view text, double& value) {
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is taken off here and put back at the end. A
    // second sign then fails the digit test.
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
    // Stopping early is a failure as well: "1.0x" parses as 1.0 but leaves the x.
    if (error != std::errc{} || last != end) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

ProgramConfig ConfigInForce() {
    ProgramConfig config;
    platform::HoldTicks hold(platform::tickLock);
#define TALMIR_CONFIG_TAKE(format, member, inForce) config.member = inForce;
    TALMIR_CONFIG_LINES(TALMIR_CONFIG_TAKE)
#undef TALMIR_CONFIG_TAKE
    return config;
}

void WriteConfigFile(std::string_view fileName, const ProgramConfig& config) {
    platform::TextFile file;
    file.Create(fileName);
#define TALMIR_CONFIG_WRITE(format, member, inForce) Write##format(file, config.member);
    TALMIR_CONFIG_LINES(TALMIR_CONFIG_WRITE)
#undef TALMIR_CONFIG_WRITE
    file.Close();
}

bool ReadConfigFile(std::string_view fileName, ProgramConfig& config, ConfigReadFault& fault) {
    fault = ConfigReadFault{};
    if (!platform::FileExists(fileName)) {
        fault.kind = ConfigReadFault::Kind::NoFile;
        return false;
    }
    ProgramConfig read;
    platform::TextFile file;
    file.OpenRead(fileName);
    ConfigReader reader(file, fault);
    // Line by line; the first line that does not read ends the reading with its fault.
#define TALMIR_CONFIG_READ(format, member, inForce) &&reader.format(read.member)
    const bool complete = true TALMIR_CONFIG_LINES(TALMIR_CONFIG_READ);
#undef TALMIR_CONFIG_READ
    file.Close();
    if (complete) {
        config = read;
    }
    return complete;
}

void ApplyConfig(const ProgramConfig& config) {
    platform::HoldTicks hold(platform::tickLock);
#define TALMIR_CONFIG_APPLY(format, member, inForce) inForce = config.member;
    TALMIR_CONFIG_LINES(TALMIR_CONFIG_APPLY)
#undef TALMIR_CONFIG_APPLY
    if (config.cqAuto) {
        cqSuspended = true;
    }
}
