/*
 * Records key changes from the callers and renders them later on the writer thread. SetKey stamps
 * and queues a change, TakeRequestsLocked moves the queue aside, and RenderUntil fills the file up
 * to each stamp with the key state before it.
 */
#include "platform/sound/live/speaker_wav.h"

#include <algorithm>

namespace platform::live {

WavSpeaker::~WavSpeaker() {
    // Must happen here, while the overrides and buffers that the writer thread uses still exist.
    FinishRecording();
}

bool WavSpeaker::Open(const std::string& path, const Options& options, char* reason,
                      std::size_t reasonSize) {
    TimedWavWriter::Options recording;
    recording.sampleRateHz = options.sampleRateHz != 0 ? options.sampleRateHz : WavSampleRateHz;
    recording.nanosNow = options.nanosNow;
    recording.writeIntervalMs = options.writeIntervalMs;
    // All rendering state is set before StartRecording, which starts the thread that uses it.
    shaper_.Reset(recording.sampleRateHz);
    renderKeyHz_ = 0;
    queued_ = 0;
    keyHz_.store(0);
    return StartRecording(path, recording, reason, reasonSize);
}

void WavSpeaker::ToneOn(std::uint16_t toneHz) {
    SetKey(toneHz);
}

void WavSpeaker::ToneOff() {
    SetKey(0);
}

void WavSpeaker::SetKey(std::uint32_t keyHz) {
    // The key-down call repeats on every tick of an element: nothing to do then.
    if (keyHz_.load(std::memory_order_acquire) == keyHz) {
        return;
    }
    std::lock_guard lock(RequestLock());
    if (!OpenLocked() || keyHz_.load(std::memory_order_relaxed) == keyHz) {
        return;
    }
    // keyHz_ stays unchanged when a change is dropped, so a repeated call tries again.
    if (queued_ == QueueCapacity) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    queue_[queued_++] = Change{NowLocked(), keyHz};
    keyHz_.store(keyHz, std::memory_order_release);
}

void WavSpeaker::TakeRequestsLocked() {
    // Copied so that rendering can run without holding up the callers.
    std::copy_n(queue_.begin(), queued_, taken_.begin());
    takenCount_ = queued_;
    queued_ = 0;
}

void WavSpeaker::RenderUntil(std::uint64_t sample) {
    for (std::size_t i = 0; i < takenCount_; ++i) {
        // A tone asked for at 1 s at 22050 Hz first gets silence up to sample 22050, then the new
        // key applies.
        RenderToneUntil(SampleAt(taken_[i].atNanos));
        renderKeyHz_ = taken_[i].keyHz;
    }
    takenCount_ = 0;
    RenderToneUntil(sample);
}

void WavSpeaker::RenderToneUntil(std::uint64_t sample) {
    while (!sink_.Failed() && sink_.SamplesAppended() < sample) {
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(RenderSamples, sample - sink_.SamplesAppended()));
        shaper_.Render(renderKeyHz_, rendering_.data(), count);
        const std::uint64_t before = sink_.SamplesAppended();
        sink_.Append(rendering_.data(), count);
        // Without progress the loop would never end.
        if (sink_.SamplesAppended() == before) {
            return; // the file is full
        }
    }
}

} // namespace platform::live
