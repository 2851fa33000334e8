#include "core/param_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/files/text_file.h"
#include "platform/time/timer.h"
#include "core/contest_params.h"
#include "core/contest_setup.h"
#include "core/program_state.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "scoring/locator.h"

namespace {

constexpr int MessageCount = 10;

void WriteNumberLine(platform::TextFile& file, long long value) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", value);
    file.WriteLine(std::string_view(digits, n > 0 ? static_cast<std::size_t>(n) : 0));
}

// The stored keying register when it is the modem-control register of a serial port or the
// control register of a parallel port of this machine. Otherwise the first parallel port's;
// without one, the first serial port's; on a machine with neither it stays as it is, and
// no port is identified from it.
std::uint16_t CheckedKeyingRegister(std::uint16_t stored) {
    const int serialPorts = std::min<int>(comCount, 4);
    const int parallelPorts = std::min<int>(lptCount, 4);
    for (int k = 1; k <= serialPorts; ++k) {
        if (static_cast<std::uint16_t>(ComBases[k] + 4) == stored) {
            return stored;
        }
    }
    for (int j = 1; j <= parallelPorts; ++j) {
        if (static_cast<std::uint16_t>(LptBases[j] + 2) == stored) {
            return stored;
        }
    }
    if (parallelPorts > 0) {
        return static_cast<std::uint16_t>(LptBases[1] + 2);
    }
    if (serialPorts > 0) {
        return static_cast<std::uint16_t>(ComBases[1] + 4);
    }
    return keyerSettings.keyingRegister;
}

// The working time as stored: a count that no run can have reached (negative, or beyond the
// signed 32 bits of the file's number) is taken as no time at all.
std::int32_t StoredWorkingTime(std::int64_t stored) {
    return stored < 0 || stored > INT32_MAX ? 0 : static_cast<std::int32_t>(stored);
}

// The band a contest starts on before its log is read: its category's, as the set-up form
// chose it (a check log's too). A category of no row is told by its first letter, K for
// 80 m and U for 2 m; with neither, the band stays.
std::uint8_t CategoryBand(const LenStr<12>& category, std::uint8_t band) {
    for (const CategoryChoice& choice : CategoryTable) {
        if (category == choice.category) {
            return choice.band;
        }
    }
    if (category.Length() > 0 && category.At(1) == 'K') {
        return 1;
    }
    if (category.Length() > 0 && category.At(1) == 'U') {
        return 3;
    }
    return band;
}

} // namespace

LenStr<12> ParamFileName() {
    LenStr<12> name = programState.contestName;
    name.Append(".PAR");
    return name;
}

void ReadParams() {
    // Everything is read first and taken over afterwards, so that the ticks are never held
    // off across the file.
    ContestParams params;
    LenStr<35> messages[MessageCount + 1];
    LenStr<6> databaseOption;
    platform::TextFile file;
    file.OpenRead(ParamFileName());
    file.ReadLine(params.stationCall);
    file.ReadLine(params.sentReport);
    file.ReadLine(params.operatorName);
    file.ReadLine(params.homeAddress);
    file.ReadLine(params.fieldAddress);
    file.ReadLine(params.category);
    const auto storedRegister = static_cast<std::uint16_t>(file.ReadNumberLine() & 0xFFFF);
    file.ReadLine(params.locator);
    for (int i = 1; i <= MessageCount; ++i) {
        file.ReadLine(messages[i]);
    }
    const std::int32_t storedTicks = StoredWorkingTime(file.ReadNumberLine());
    file.ReadLine(databaseOption);
    file.Close();

    contestParams = params;
    programState.currentBand = CategoryBand(params.category, programState.currentBand);
    // Every category scores 2 m contacts from the own position, a check log's too.
    if (IsValidLocator(params.locator.View())) {
        LocatorToLonLat(params.locator.View(), ownLon, ownLat);
    }
    programState.databaseUse = !(databaseOption == "FALSE");
    const std::uint16_t keyingRegister = CheckedKeyingRegister(storedRegister);
    platform::HoldTicks hold(platform::tickLock);
    for (int i = 1; i <= MessageCount; ++i) {
        CwBuffers[i] = messages[i];
    }
    workTicks = storedTicks;
    keyerSettings.keyingRegister = keyingRegister;
}

void WriteParams(std::int32_t workingTicks) {
    platform::TextFile file;
    file.Create(ParamFileName());
    file.WriteLine(contestParams.stationCall.View());
    file.WriteLine(contestParams.sentReport.View());
    file.WriteLine(contestParams.operatorName.View());
    file.WriteLine(contestParams.homeAddress.View());
    file.WriteLine(contestParams.fieldAddress.View());
    file.WriteLine(contestParams.category.View());
    WriteNumberLine(file, keyerSettings.keyingRegister);
    file.WriteLine(contestParams.locator.View());
    for (int i = 1; i <= MessageCount; ++i) {
        file.WriteLine(CwBuffers[i].View());
    }
    WriteNumberLine(file, workingTicks);
    file.WriteLine(programState.databaseUse ? "TRUE" : "FALSE");
    file.Close();
}
