#pragma once
// The antenna rotator behind a rotator daemon (hamlib's rotctld), served by a thread of its
// own that owns the connection: it reads the position twice a second and carries out the
// turns asked for; the foreground takes changes of the position as RotatorEventKey, so a
// rotator that does not answer never holds up a key.

#include <cstdint>

#include "shared/key_code.h"

namespace platform::net {

struct RotatorReading {
    bool answering = false;  // false while the daemon does not answer
    int azimuthDegrees = 0;  // valid while answering, whole degrees
    bool turnRefused = false; // the last turn asked for was refused by the daemon
    bool operator==(const RotatorReading&) const = default;
};

class Rotator {
public:
    virtual ~Rotator() = default;
    // The latest reading; true once for every change since the last call.
    virtual bool TakeChange(RotatorReading& reading) = 0;
    virtual RotatorReading Latest() = 0;
    // Turns the antenna to an azimuth (0..359, elevation 0). Never waits.
    virtual void TurnTo(int azimuthDegrees) = 0;
};

constexpr std::uint8_t RotatorEventScan = 0xF2;
constexpr KeyCode RotatorEventKey = ExtendedKey(RotatorEventScan);

// The rotator of --rotctld, null without one.
Rotator* InstalledRotator();
void InstallRotator(Rotator* rotator);

} // namespace platform::net
