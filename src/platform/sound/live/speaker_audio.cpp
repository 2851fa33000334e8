/*
 * Open loads PortAudio and starts a stream on the default output, whose callback passes each
 * buffer to FillBuffer. There FillVoice has the first claim on the buffer, and the tone shaper
 * fills it when no message plays. Callers reach the audio thread through the atomic keyHz_ and
 * through the voice fields under voiceMutex_. The stream keeps the speaker's address, so Finish
 * must end it before the object goes; the destructor calls it. Built without PortAudio, Open only
 * refuses.
 */
#include "platform/sound/live/speaker_audio.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "platform/sound/live/portaudio_library.h"
#include "platform/process/reason.h"

namespace platform::live {

namespace {

#if TALMIR_HAVE_PORTAUDIO

// The sound libraries report every device they probe and fail on standard error, which
// is the terminal the program draws on: standard error points at /dev/null meanwhile.
class QuietStandardError {
public:
    // The redirection holds for the whole process while the object lives. It is made only when the
    // old descriptor could be saved, as otherwise the destructor could not put it back.
    QuietStandardError() {
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// Runs on PortAudio's audio thread; self is the speaker that Open gave to Pa_OpenStream. It
// answers paContinue even in silence, so the stream runs on until Finish stops it.
int StreamCallback(const void* /*input*/, void* output, unsigned long frames,
                   const PaStreamCallbackTimeInfo* /*timeInfo*/, PaStreamCallbackFlags flags,
                   void* self) {
    static_cast<AudioSpeaker*>(self)->FillBuffer(static_cast<float*>(output), frames,
                                                 (flags & paOutputUnderflow) != 0);
    return paContinue;
}

// The tone must follow the key within 10 ms: one buffer of waiting (1.5 ms) plus this. The
// library's own "low" figure for a device is often near 9 ms, which would leave too little.
constexpr double WantedLatencySeconds = 0.005;

#endif

} // namespace

AudioSpeaker::~AudioSpeaker() {
    Finish();
}

#if TALMIR_HAVE_PORTAUDIO

bool AudioSpeaker::Open(char* reason, std::size_t reasonSize) {
    // One stream for each speaker: a second Open is refused until Finish has cleared the flag.
    if (initialized_) {
        return FormatReason(reason, reasonSize, "the sound card is already open");
    }
    // The library is loaded here, at the first use of the sound card.
    const PortAudioFunctions* audio = PortAudio(reason, reasonSize);
    if (audio == nullptr) {
        return false;
    }
    // A missing sound server must not be started behind the operator's back.
    ::setenv("JACK_NO_START_SERVER", "1", 0);
    // Stays in force until Open returns, so it also covers the device probing and the opening of
    // the stream.
    QuietStandardError quiet;
    PaError error = audio->Pa_Initialize();
    if (error != paNoError) {
        return FormatReason(reason, reasonSize, "sound library: %s", audio->Pa_GetErrorText(error));
    }
    // Set only after Pa_Initialize succeeded, because each successful call must be matched by one
    // Pa_Terminate; the failures below make that call themselves and clear the flag again.
    initialized_ = true;
    audio_ = audio;
    const PaDeviceIndex device = audio->Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : audio->Pa_GetDeviceInfo(device);
    if (info == nullptr || info->maxOutputChannels < 1) {
        FormatReason(reason, reasonSize, "no sound card");
        audio->Pa_Terminate();
        initialized_ = false;
        return false;
    }
    deviceName_ = info->name != nullptr ? info->name : "";
    // The device's own rate is used, or 48000 when it reports none. At 48000 a buffer of 64 frames
    // lasts about 1.33 ms.
    sampleRateHz_ =
        static_cast<std::uint32_t>(info->defaultSampleRate > 0 ? info->defaultSampleRate : 48000.0);
    // Must come before the stream starts, since the callback may render with the shaper as soon as
    // it runs.
    shaper_.Reset(sampleRateHz_);

    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = 1;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = WantedLatencySeconds;
    parameters.hostApiSpecificStreamInfo = nullptr;
    PaStream* stream = nullptr;
    error = audio->Pa_OpenStream(&stream, nullptr, &parameters, sampleRateHz_, AudioFramesPerBuffer,
                          paNoFlag, StreamCallback, this);
    if (error == paNoError) {
        error = audio->Pa_StartStream(stream);
        if (error != paNoError) {
            // Only a stream that opened but did not start needs closing; error keeps the reason of
            // the failed start for the message below.
            audio->Pa_CloseStream(stream);
        }
    }
    if (error != paNoError) {
        FormatReason(reason, reasonSize, "%s: %s", deviceName_.c_str(),
                     audio->Pa_GetErrorText(error));
        audio->Pa_Terminate();
        initialized_ = false;
        return false;
    }
    stream_ = stream;
    const PaStreamInfo* streamInfo = audio->Pa_GetStreamInfo(stream);
    if (streamInfo != nullptr) {
        // PortAudio gives seconds: 0.005 becomes 5 ms.
        outputLatencyMs_ = streamInfo->outputLatency * 1000.0;
    }
    return true;
}

bool AudioSpeaker::Finish() {
    if (!initialized_) {
        return true;
    }
    // Let the tone fade out rather than cut it, then end the stream once it has played.
    ToneOff();
    const PortAudioFunctions* audio = audio_;
    if (audio == nullptr) {
        return false;
    }
    // The callback must still run for the fade to be heard, so the stream is stopped only after
    // three ramp lengths.
    audio->Pa_Sleep(static_cast<long>(ToneRampMs) * 3);
    QuietStandardError quiet;
    if (stream_ != nullptr) {
        auto* stream = static_cast<PaStream*>(stream_);
        // Pa_StopStream waits until the buffers already handed over have played, where an abort
        // would drop them.
        audio->Pa_StopStream(stream);
        audio->Pa_CloseStream(stream);
        stream_ = nullptr;
    }
    audio->Pa_Terminate();
    initialized_ = false;
    return true;
}

#else

bool AudioSpeaker::Open(char* reason, std::size_t reasonSize) {
    return FormatReason(reason, reasonSize, "%s", NoSoundLibraryText);
}

bool AudioSpeaker::Finish() {
    return true;
}

#endif

void AudioSpeaker::ToneOn(std::uint16_t toneHz) {
    // Relaxed order is enough, as no other data hangs on this value. The callback reads it once a
    // buffer, so a tone switched on and off between two reads is not heard.
    keyHz_.store(toneHz, std::memory_order_relaxed);
}

void AudioSpeaker::ToneOff() {
    keyHz_.store(0, std::memory_order_relaxed);
}

void AudioSpeaker::PlayVoice(std::span<const std::int16_t> samples, std::uint32_t id) {
    std::lock_guard lock(voiceMutex_);
    // Only the view is kept, not the samples. A message replaced here is not reported as ended,
    // because FillVoice sets voiceEnded_ only at the last sample.
    voiceSamples_ = samples;
    voicePosition_ = 0;
    voiceId_ = id;
}

void AudioSpeaker::StopVoice() {
    // Once this returns the callback no longer reads the old samples: FillVoice holds the same
    // lock for as long as it copies.
    std::lock_guard lock(voiceMutex_);
    voiceSamples_ = {};
    voicePosition_ = 0;
    voiceId_ = 0;
}

bool AudioSpeaker::VoicePlaying() {
    std::lock_guard lock(voiceMutex_);
    return voicePosition_ < voiceSamples_.size();
}

// Returns false with out untouched when no message plays, which leaves the buffer to the tone.
bool AudioSpeaker::FillVoice(float* out, std::size_t frames) {
    std::lock_guard lock(voiceMutex_);
    if (voicePosition_ >= voiceSamples_.size()) {
        return false;
    }
    // A message of 100 samples in buffers of 64 gives 64, then 36 followed by 28 zeros. The second
    // call marks the end and still returns true; the third returns false.
    const std::size_t part = std::min(frames, voiceSamples_.size() - voicePosition_);
    for (std::size_t i = 0; i < part; ++i) {
        // Scales to -1.0 up to just under 1.0: -32768 gives -1.0 and 16384 gives 0.5.
        out[i] = static_cast<float>(voiceSamples_[voicePosition_ + i]) / 32768.0F;
    }
    std::fill(out + part, out + frames, 0.0F);
    voicePosition_ += part;
    if (voicePosition_ == voiceSamples_.size()) {
        // Holds one id only: a message that ends before TakeEndedVoice is called replaces the id
        // of the one before.
        voiceEnded_.store(voiceId_);
        voiceSamples_ = {};
        voicePosition_ = 0;
    }
    return true;
}

void AudioSpeaker::FillBuffer(float* out, std::size_t frames, bool underflow) {
    if (FillVoice(out, frames)) {
        soundingFrames_.fetch_add(frames, std::memory_order_relaxed);
    } else {
        const std::uint32_t keyHz = keyHz_.load(std::memory_order_relaxed);
        // Read before Render, which moves the shaper on. A buffer in which the tone fades out ends
        // silent but began sounding, and it counts as sounding with all its frames.
        const bool wasSilent = shaper_.Silent();
        shaper_.Render(keyHz, out, frames);
        if (!wasSilent || !shaper_.Silent()) {
            soundingFrames_.fetch_add(frames, std::memory_order_relaxed);
        }
    }
    framesRendered_.fetch_add(frames, std::memory_order_relaxed);
    if (underflow) {
        underflows_.fetch_add(1, std::memory_order_relaxed);
    }
}

// The counters are read one by one while the callback may be adding to them, so the three figures
// need not belong to the same buffer.
AudioSpeaker::Stats AudioSpeaker::ReadStats() const {
    Stats stats;
    stats.framesRendered = framesRendered_.load(std::memory_order_relaxed);
    stats.soundingFrames = soundingFrames_.load(std::memory_order_relaxed);
    stats.underflows = underflows_.load(std::memory_order_relaxed);
    return stats;
}

} // namespace platform::live
