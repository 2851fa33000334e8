// The cost of the side-tone calls the tick thread makes: the key-down repeated on every
// tick of an element, a change of the key, and the rendering of one audio buffer.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/sound/live/speaker_audio.h"
#include "platform/sound/live/speaker_tone.h"
#include "platform/sound/live/speaker_wav.h"
#include "platform/process/reason.h"

namespace {

std::string BenchWavPath() {
    return std::string(P_tmpdir) + "/talmir-speaker-bench.wav";
}

void WavRepeatedToneOn(benchmark::State& state) {
    platform::live::WavSpeaker wav;
    char problem[platform::ReasonSize] = "";
    if (!wav.Open(BenchWavPath(), {}, problem, sizeof problem)) {
        state.SkipWithError(problem);
        return;
    }
    wav.ToneOn(700);
    for (auto _ : state) {
        wav.ToneOn(700);
    }
    wav.Finish();
    std::remove(BenchWavPath().c_str());
}
BENCHMARK(WavRepeatedToneOn);

void WavKeyChange(benchmark::State& state) {
    platform::live::WavSpeaker wav;
    char problem[platform::ReasonSize] = "";
    if (!wav.Open(BenchWavPath(), {}, problem, sizeof problem)) {
        state.SkipWithError(problem);
        return;
    }
    // Batches that fit the writer's queue, with time for the writer to take each one, so
    // that every change is queued as in real keying (a few hundred a second).
    constexpr int Batch = 256;
    for (auto _ : state) {
        for (int i = 0; i < Batch / 2; ++i) {
            wav.ToneOn(700);
            wav.ToneOff();
        }
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Batch);
    wav.Finish();
    state.counters["dropped"] = static_cast<double>(wav.DroppedChanges());
    std::remove(BenchWavPath().c_str());
}
BENCHMARK(WavKeyChange)->Iterations(40);

void AudioToneOn(benchmark::State& state) {
    platform::live::AudioSpeaker audio; // not opened: the call is the same atomic store
    for (auto _ : state) {
        audio.ToneOn(700);
    }
}
BENCHMARK(AudioToneOn);

void ShaperAudioBuffer(benchmark::State& state) {
    platform::live::ToneShaper shaper;
    shaper.Reset(48000);
    std::array<float, platform::live::AudioFramesPerBuffer> buffer{};
    for (auto _ : state) {
        shaper.Render(700, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(ShaperAudioBuffer);

} // namespace

BENCHMARK_MAIN();
