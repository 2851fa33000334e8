#pragma once
// The radio, served by a rig thread that owns the one connection to it: its frequency and mode
// as last polled, and whether it answers. The foreground takes a change where it takes keys:
// the field editors wait for a key or a change of the radio, and a change arrives as
// RigEventKey, handled like the band and mode keys. Requests (tuning, PTT, the radio's own
// keyer) never wait: the rig thread carries them out, and their effect comes back as readings.
// Without a radio (no option given) there is no rig service.

#include <cstdint>

#include "shared/key_code.h"

namespace platform {

enum class RigMode : std::uint8_t { Unknown, Cw, Ssb, Fm, Am, Other };

// The modes the program tunes the radio to.
enum class RigTuneMode : std::uint8_t { Cw, Lsb, Usb, Fm };

// What the radio refused (or left unconfirmed) since the program started, as bits of
// RigReading::refusals: each is said once, and the status strip shows it.
namespace rig_refusal {
constexpr std::uint8_t Ptt = 1;        // PTT on refused or not confirmed
constexpr std::uint8_t StopMorse = 2;  // its keyer could not be stopped
constexpr std::uint8_t KeyerSpeed = 4; // its keyer's speed cannot be set
} // namespace rig_refusal

struct RigReading {
    bool answering = false;       // false while the radio or daemon does not answer
    std::int64_t frequencyHz = 0; // valid while answering
    RigMode mode = RigMode::Unknown;
    // How many tuning requests the rig thread had carried out when this was published.
    std::uint32_t tunesDone = 0;
    std::uint8_t refusals = 0; // rig_refusal bits, kept across connections
    bool operator==(const RigReading&) const = default;
};

class Rig {
public:
    virtual ~Rig() = default;
    // The latest reading; true once for every change since the last call.
    virtual bool TakeChange(RigReading& reading) = 0;
    // The latest reading, changed or not.
    virtual RigReading Latest() = 0;
    // A reading taken after this call, waiting up to waitMillis for it; the latest reading
    // when none comes in time.
    virtual RigReading FreshReading(int waitMillis) = 0;
    // Keys the radio's PTT or releases it. Never waits: the rig thread carries it out.
    virtual void SetPtt(bool on) = 0;
    // Waits up to waitMillis until the PTT asked last is carried out: true when the radio
    // took it (and, where it can tell, confirmed it), false when it refused, did not answer
    // in time, or there is no connection.
    virtual bool WaitPttSettled(int waitMillis) = 0;
    // Sets the radio's frequency and mode. Never waits.
    virtual void Tune(std::int64_t frequencyHz, RigTuneMode mode) = 0;
    // The radio's own keyer, from the tick level (never waits, takes no lock): one character
    // to send at speedWpm, the speed set on the radio first when it changed. False, with
    // nothing taken, while earlier characters still wait for the rig thread.
    virtual bool SendMorse(char character, std::uint8_t speedWpm) = 0;
    // Drops the characters not yet sent and stops the radio's keyer. Never waits.
    virtual void StopMorse() = 0;
};

// The key code of a change of the radio; no key of the keyboard has scan code F0h.
constexpr std::uint8_t RigEventScan = 0xF0;
constexpr KeyCode RigEventKey = ExtendedKey(RigEventScan);

// Whether a radio is followed (a rig service is installed).
bool RigFollowed();

} // namespace platform
