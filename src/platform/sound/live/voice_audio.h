#pragma once
// The voice messages on the sound card: through the side-tone's stream when the tone plays on
// one, else through a stream of its own. A small thread tells the program when a message has
// played to its end: it sleeps while nothing plays, looks every few milliseconds while a
// message plays, and waits out the device's latency after the last samples were handed over.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound/live/speaker_audio.h"
#include "platform/sound/live/voice_choice.h"

namespace platform::live {

class AudioVoice final : public LiveVoiceOutput {
public:
    AudioVoice() = default;
    ~AudioVoice() override;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // shared: the side-tone's open stream, or null to open one; false with the reason.
    bool Open(AudioSpeaker* shared, char* reason, std::size_t reasonSize);

    std::uint32_t SampleRateHz() const override { return speaker_->SampleRateHz(); }
    void Play(std::span<const std::int16_t> samples, std::uint32_t id) override;
    void Stop() override;
    bool Finish() override;

private:
    void WatchEnds();

    AudioSpeaker* speaker_ = nullptr;
    std::unique_ptr<AudioSpeaker> own_;
    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool playing_ = false;
    bool stopping_ = false;
};

} // namespace platform::live
