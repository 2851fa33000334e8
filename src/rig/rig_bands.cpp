/*
 * Stateless lookups turn a radio's frequency and mode into the log's codes, with 0 telling callers
 * that no code applies.
 */
#include "rig/rig_bands.h"

std::uint8_t BandOfFrequency(std::int64_t frequencyHz) {
    struct Range {
        std::int64_t lowHz;
        std::int64_t highHz;
        std::uint8_t band;
    };
    constexpr Range ranges[] = {
        {3'500'000, 3'800'000, 1},
        {7'000'000, 7'200'000, 2},
        {144'000'000, 146'000'000, 3},
    };
    // The ranges do not overlap, so their order does not matter: 3'800'000 Hz gives 1, 3'800'001
    // Hz falls through to 0.
    for (const Range& range : ranges) {
        if (frequencyHz >= range.lowHz && frequencyHz <= range.highHz) {
            return range.band;
        }
    }
    return 0;
}

std::uint8_t ModeOfRig(platform::RigMode mode) {
    switch (mode) {
    case platform::RigMode::Ssb:
    case platform::RigMode::Am:
        return 1;
    case platform::RigMode::Cw:
        return 2;
    case platform::RigMode::Fm:
        return 3;
    default:
        return 0;
    }
}
