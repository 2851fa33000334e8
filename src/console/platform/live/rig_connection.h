#pragma once
// One connection to the radio through the rig-control library, owned by the rig thread: the
// readings of the follow and the requests of the program (tuning, PTT, the radio's keyer).
// Every call waits for the radio at most the short timeout set on open.

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/platform/live/hamlib_library.h"
#include "console/platform/live/live_rig.h"
#include "console/platform/rig.h"

namespace platform::live {

#if TALMIR_HAVE_HAMLIB

class RigConnection {
public:
    RigConnection(const HamlibFunctions& hamlib, const RigTarget& target);
    ~RigConnection();
    RigConnection(const RigConnection&) = delete;
    RigConnection& operator=(const RigConnection&) = delete;

    bool Open() const { return open_; }

    // Frequency and mode read from the radio itself (the library's cache is off), or false
    // when the radio did not answer or answered nonsense.
    bool Read(RigReading& reading);
    bool Tune(std::int64_t frequencyHz, RigTuneMode mode);
    RigAnswer SetPtt(bool on);
    // The PTT read back; Refused when the radio cannot tell.
    RigAnswer ReadPtt(bool& on);
    RigAnswer SetKeyerSpeed(std::uint8_t speedWpm);
    bool SendMorse(const char* text);
    RigAnswer StopMorse();

private:
    void SetConf(const char* name, const char* value);

    const HamlibFunctions& hamlib_;
    RIG* rig_ = nullptr;
    bool open_ = false;
};

// The library's diagnostics would be written over the screen: they are dropped.
void SilenceRigLibrary(const HamlibFunctions& hamlib);

// The mode of the follow for a mode of the library.
RigMode RigModeOf(rmode_t mode);

#endif

// Whether the library knows the model number; false with its message (or a plain one) when it
// does not, or when the library cannot be loaded.
bool RigModelKnown(int model, char* reason, std::size_t reasonSize);

} // namespace platform::live
