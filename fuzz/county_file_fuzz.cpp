// Loads arbitrary bytes as the county file and works every county it gave on both bands:
// the tables stay within their limits, every text fits its field, the special stations'
// calls hold no blank and their points are one digit, and the multiplier count never passes
// the worked table. The start-up's check for a file without counties runs on it too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/test/test_platform.h"
#include "core/program_reset.h"
#include "scoring/multipliers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::test::TestPlatform pc;
    ResetProgram();
    pc.files.WriteFile("POWIATY.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        LoadCountyFile();
    } catch (const platform::test::ProgramExit&) {
        std::abort(); // a file that exists is always read
    }
    if (countyTable.countyCount > 80 || countyTable.specialCount > 50) {
        std::abort();
    }
    const bool usable = CountyFileHasCounties();
    if (usable != (countyTable.countyCount > 0 && !countyTable.counties[1].code.Empty())) {
        std::abort();
    }
    for (int i = 1; i <= 80; ++i) {
        const County& county = countyTable.counties[i];
        if (county.code.length > 2 || county.name.length > 19) {
            std::abort();
        }
        if (i > countyTable.countyCount && (!county.code.Empty() || !county.name.Empty())) {
            std::abort();
        }
    }
    for (int i = 1; i <= countyTable.specialCount; ++i) {
        const SpecialStation& special = countyTable.specials[i];
        if (special.call.length > 14 || special.call.View().find(' ') != std::string_view::npos ||
            special.points < 0 || special.points > 9) {
            std::abort();
        }
    }
    for (std::uint8_t band = 1; band <= 2; ++band) {
        for (int i = 1; i <= countyTable.countyCount; ++i) {
            MarkWorkedCounty(countyTable.counties[i].code.View(), band);
        }
    }
    if (multiplierCount > 160) {
        std::abort();
    }
    return 0;
}
