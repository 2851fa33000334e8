/*
 * Records messages on a timeline: callers queue stamped requests, and the writer moves them to its
 * own array and renders the sound up to each stamp before switching to the next. A stop is a
 * request without samples. Only the queue is shared and locked; the rest belongs to the writer.
 */
#include "platform/sound/live/voice_wav.h"

#include <algorithm>

namespace platform::live {

VoiceWav::~VoiceWav() {
    // Ended here because the queue and the overrides of this class are gone by the time the base
    // destructor runs.
    FinishRecording();
}

bool VoiceWav::Open(const std::string& path, Options options, char* reason,
                    std::size_t reasonSize) {
    if (options.sampleRateHz == 0) {
        options.sampleRateHz = VoiceWavRateHz;
    }
    // Reset before StartRecording, while no writer can be using these fields.
    queued_ = 0;
    playing_ = Request{};
    playedSamples_ = 0;
    endedId_ = 0;
    return StartRecording(path, options, reason, reasonSize);
}

void VoiceWav::Play(std::span<const std::int16_t> samples, std::uint32_t id) {
    Queue(samples, id);
}

void VoiceWav::Stop() {
    Queue({}, 0);
}

void VoiceWav::Queue(std::span<const std::int16_t> samples, std::uint32_t id) {
    {
        std::lock_guard lock(RequestLock());
        if (!OpenLocked()) {
            return;
        }
        // A full queue means the writer is seconds behind: the latest request counts most.
        if (queued_ == QueueCapacity) {
            // The newest waiting request gives up its place; the 63 older ones stay in order.
            --queued_;
        }
        // Only a view of the samples is kept, so they must outlive their use by the writer.
        queue_[queued_++] = Request{NowLocked(), samples, id};
    }
    WakeWriter();
}

void VoiceWav::TakeRequestsLocked() {
    std::copy_n(queue_.begin(), queued_, taken_.begin());
    takenCount_ = queued_;
    queued_ = 0;
}

void VoiceWav::RenderUntil(std::uint64_t sample) {
    for (std::size_t i = 0; i < takenCount_; ++i) {
        // With requests at samples 100 and 400 and a target of 1000, the old message runs to 100,
        // the first request to 400 and the second to 1000.
        RenderMessageUntil(SampleAt(taken_[i].atNanos));
        playing_ = taken_[i];
        playedSamples_ = 0;
    }
    takenCount_ = 0;
    RenderMessageUntil(sample);
}

void VoiceWav::RenderMessageUntil(std::uint64_t sample) {
    while (!sink_.Failed() && sink_.SamplesAppended() < sample) {
        const std::uint64_t before = sink_.SamplesAppended();
        const auto room = static_cast<std::size_t>(sample - before);
        if (playedSamples_ < playing_.samples.size()) {
            const std::size_t part = std::min(room, playing_.samples.size() - playedSamples_);
            sink_.Append(playing_.samples.data() + playedSamples_, part);
            playedSamples_ += part;
            if (playedSamples_ == playing_.samples.size()) {
                // Reached only when the last sample is appended, so a message cut short by a later
                // request leaves no id to tell.
                endedId_ = playing_.id;
                playing_ = Request{};
                playedSamples_ = 0;
            }
        } else {
            sink_.AppendSilence(room);
        }
        if (sink_.SamplesAppended() == before) {
            return; // the file is full
        }
    }
}

void VoiceWav::AfterRound() {
    // Told without any lock of ours held: the program takes the tick lock for it.
    if (endedId_ != 0) {
        const std::uint32_t ended = endedId_;
        endedId_ = 0;
        NoteVoiceEnded(ended);
    }
}

} // namespace platform::live
