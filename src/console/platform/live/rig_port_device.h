#pragma once
// The radio's own keyer behind a COM port ("rig"): the characters the engine hands over go to
// the rig thread, which sends them with the radio's send-Morse command at the keying speed
// set on the radio (the PARIS speed whose dot is the engine's dot, README "The speed scale",
// so the radio keys its own standard gaps and is never faster than the engine). Without rig control, or while the radio does not answer, the port cannot
// open. The radio keys what it was given at its own pace; the engine paces the hand-over by
// the time each character takes at the speed in force.

#include <atomic>

#include "console/platform/ports.h"

namespace platform::live {

class RigPortDevice final : public PortDevice, public TextKeyer {
public:
    RigPortDevice() = default;
    ~RigPortDevice() override { Close(false); }
    RigPortDevice(const RigPortDevice&) = delete;
    RigPortDevice& operator=(const RigPortDevice&) = delete;

    const char* Describe() const override { return "rig"; }
    bool Open(char* reason, std::size_t reasonSize) override;
    bool IsOpen() const override { return open_.load(); }
    void WriteRegister(std::uint8_t /*value*/) override {}
    // Stops the radio's keyer; only atomics and one write(), so also safe in a handler.
    void Close(bool crash) override;
    TextKeyer* Text() override { return this; }

    Answer Send(char character, std::uint8_t speedWpm) override;
    void Clear() override;

private:
    std::atomic<bool> open_{false};
};

} // namespace platform::live
