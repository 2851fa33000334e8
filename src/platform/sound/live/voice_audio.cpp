/*
 * Hands messages to a speaker stream, borrowed or opened here, and reports their ends from a
 * watcher thread. Play wakes the watcher, which then polls the speaker until nothing plays and
 * goes back to sleep. The mutex guards the two flags that steer it. Open must succeed before any
 * other call but Finish, since it sets the speaker.
 */
#include "platform/sound/live/voice_audio.h"

#include <chrono>

namespace platform::live {

namespace {

constexpr auto WatchInterval = std::chrono::milliseconds(5);

} // namespace

AudioVoice::~AudioVoice() {
    Finish();
}

bool AudioVoice::Open(AudioSpeaker* shared, char* reason, std::size_t reasonSize) {
    if (shared == nullptr) {
        own_ = std::make_unique<AudioSpeaker>();
        if (!own_->Open(reason, reasonSize)) {
            own_.reset();
            return false;
        }
        shared = own_.get();
    }
    speaker_ = shared;
    watcher_ = std::thread([this] { WatchEnds(); });
    return true;
}

void AudioVoice::Play(std::span<const std::int16_t> samples, std::uint32_t id) {
    speaker_->PlayVoice(samples, id);
    {
        std::lock_guard lock(mutex_);
        // Raised only once the speaker has the message: raised earlier, the watcher could find
        // nothing playing, lower the flag and sleep through the end.
        playing_ = true;
    }
    wake_.notify_all();
}

void AudioVoice::Stop() {
    speaker_->StopVoice();
}

void AudioVoice::WatchEnds() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!playing_) {
            wake_.wait(lock, [this] { return stopping_ || playing_; });
            continue;
        }
        wake_.wait_for(lock, WatchInterval, [this] { return stopping_; });
        const std::uint32_t ended = speaker_->TakeEndedVoice();
        playing_ = speaker_->VoicePlaying();
        if (ended == 0 || stopping_) {
            continue;
        }
        // The last samples sound once they have passed the device's buffers.
        const auto latency = std::chrono::microseconds(
            static_cast<std::int64_t>(speaker_->OutputLatencyMs() * 1000.0));
        wake_.wait_for(lock, latency, [this] { return stopping_; });
        if (stopping_) {
            break;
        }
        // Told without our lock held: the program takes the tick lock for it.
        lock.unlock();
        NoteVoiceEnded(ended);
        lock.lock();
    }
}

bool AudioVoice::Finish() {
    // No thread runs before a successful Open or after an earlier Finish, so both cases end here.
    if (!watcher_.joinable()) {
        return true;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined before the speaker is silenced, so no end is told afterwards. The caller must hold no
    // lock that NoteVoiceEnded needs, or the join would wait forever.
    watcher_.join();
    speaker_->StopVoice();
    if (own_ != nullptr) {
        own_->Finish();
    }
    return true;
}

} // namespace platform::live
