// Reads arbitrary bytes as a contest's parameter file: any file must be read or end in a
// run-time error (106 for a line 7 or 19 without a number, 100 for a file too short),
// without a crash. A file that was read is written again and read back to the same values.
// Every line is also parsed as a number: an accepted text is a signed number of at most
// 32 bits, and the value written back in decimal parses to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/number_text.h"
#include "platform/test/test_platform.h"
#include "core/contest_params.h"
#include "core/param_file.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/morse_engine.h"

namespace {

struct ReadValues {
    ContestParams params;
    LenStr<35> messages[11];
    std::int32_t ticks = 0;
    std::uint16_t keyingRegister = 0;
    bool databaseUse = false;
    std::uint8_t band = 0;
};

ReadValues Snapshot() {
    ReadValues values;
    values.params = contestParams;
    for (int i = 1; i <= 10; ++i) {
        values.messages[i] = CwBuffers[i];
    }
    values.ticks = workTicks;
    values.keyingRegister = keyerSettings.keyingRegister;
    values.databaseUse = programState.databaseUse;
    values.band = programState.currentBand;
    return values;
}

bool SameValues(const ReadValues& a, const ReadValues& b) {
    const ContestParams& p = a.params;
    const ContestParams& q = b.params;
    if (!(p.stationCall == q.stationCall.View() && p.sentReport == q.sentReport.View() &&
          p.operatorName == q.operatorName.View() && p.homeAddress == q.homeAddress.View() &&
          p.fieldAddress == q.fieldAddress.View() && p.category == q.category.View() &&
          p.locator == q.locator.View())) {
        return false;
    }
    for (int i = 1; i <= 10; ++i) {
        if (!(a.messages[i] == b.messages[i].View())) {
            return false;
        }
    }
    return a.ticks == b.ticks && a.keyingRegister == b.keyingRegister &&
           a.databaseUse == b.databaseUse && a.band == b.band;
}

void CheckNumberRules(std::string_view text) {
    const auto value = platform::ParseInteger(text);
    if (!value) {
        return;
    }
    if (*value > 0xFFFFFFFFLL || *value < -0xFFFFFFFFLL) {
        std::abort();
    }
    const std::string decimal = std::to_string(*value);
    const auto again = platform::ParseInteger(decimal);
    if (!again || *again != *value) {
        std::abort();
    }
}

bool ReadsWithoutCrash() {
    try {
        ReadParams();
        return true;
    } catch (const platform::test::ProgramExit& exit) {
        if (exit.exitCode != 100 && exit.exitCode != 106) {
            std::abort();
        }
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = bytes.find('\n', start);
        CheckNumberRules(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }

    platform::test::TestPlatform pc;
    pc.MapPorts(2, 1);
    ResetProgram();
    programState.contestName = "FUZZ";
    pc.files.WriteFile("FUZZ.PAR", bytes);
    if (!ReadsWithoutCrash()) {
        return 0;
    }
    if (workTicks < 0) {
        std::abort(); // a negative working time is read as 0
    }
    const ReadValues first = Snapshot();
    WriteParams(workTicks);
    if (!ReadsWithoutCrash()) {
        std::abort(); // what the program wrote it must read back
    }
    if (!SameValues(first, Snapshot())) {
        std::abort();
    }
    return 0;
}
