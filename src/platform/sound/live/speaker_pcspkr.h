#pragma once
// The side-tone on the PC speaker, through the input device of the Linux pcspkr driver:
// a tone is an EV_SND/SND_TONE event with the frequency, and the value 0 silences it.
//
// The device is the by-path link of the platform speaker when it exists, otherwise the
// event device whose name is "PC Speaker". Writing it needs write access to the device
// (root, or a rule that grants it); without that the backend is unavailable.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/sound/live/speaker_backend.h"

namespace platform::live {

struct PcSpeakerPaths {
    std::string byPathLink = "/dev/input/by-path/platform-pcspkr-event-spkr";
    std::string inputDirectory = "/dev/input"; // searched for event* devices
};

class PcSpeaker final : public LiveSpeaker {
public:
    PcSpeaker() = default;
    ~PcSpeaker() override;
    PcSpeaker(const PcSpeaker&) = delete;
    PcSpeaker& operator=(const PcSpeaker&) = delete;

    // Finds and opens the device (silenced). False with the refusal in reason.
    bool Open(const PcSpeakerPaths& paths, char* reason, std::size_t reasonSize);

    void ToneOn(std::uint16_t toneHz) override;
    void ToneOff() override;
    bool Finish() override;
    void FinishFromSignal() override;
    const char* Name() const override { return "PC speaker"; }

    const std::string& DevicePath() const { return devicePath_; }

private:
    void SetKey(std::uint32_t keyHz);

    // The lock keeps the device's last event and keyHz_ in step when the tick thread and
    // the foreground change the tone at once; it is held only across one short write.
    std::mutex mutex_;
    std::atomic<std::uint32_t> keyHz_{0};
    std::atomic<int> fd_{-1};
    std::string devicePath_;
};

} // namespace platform::live
