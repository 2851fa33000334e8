#pragma once
// The radio, read by a rig thread: its frequency and mode as last polled, and whether it
// answers. The foreground takes a change where it takes keys: the field editors wait for a key
// or a change of the radio, and a change arrives as RigEventKey, handled like the band and
// mode keys. Without a radio (no option given) there is no rig service.

#include <cstdint>

#include "shared/key_code.h"

namespace platform {

enum class RigMode : std::uint8_t { Unknown, Cw, Ssb, Fm, Other };

struct RigReading {
    bool answering = false;       // false while the radio or daemon does not answer
    std::int64_t frequencyHz = 0; // valid while answering
    RigMode mode = RigMode::Unknown;
    bool operator==(const RigReading&) const = default;
};

class Rig {
public:
    virtual ~Rig() = default;
    // The latest reading; true once for every change since the last call.
    virtual bool TakeChange(RigReading& reading) = 0;
    // The latest reading, changed or not.
    virtual RigReading Latest() = 0;
    // Keys the radio's PTT or releases it. Never waits: the rig thread carries it out.
    virtual void SetPtt(bool on) = 0;
};

// The key code of a change of the radio; no key of the keyboard has scan code F0h.
constexpr std::uint8_t RigEventScan = 0xF0;
constexpr KeyCode RigEventKey = ExtendedKey(RigEventScan);

// Whether a radio is followed (a rig service is installed).
bool RigFollowed();

} // namespace platform
