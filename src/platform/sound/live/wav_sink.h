#pragma once
// A 16-bit mono PCM WAV file written as it is recorded: the header at the start, samples
// appended through a buffer, and the header's sizes written when asked, at the close, and
// from a crash signal handler, so the file is readable however the program ends. Used by
// one writer thread at a time; only the crash path runs beside it.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::live {

constexpr std::size_t WavHeaderBytes = 44;

class WavSink {
public:
    WavSink() = default;
    ~WavSink();
    WavSink(const WavSink&) = delete;
    WavSink& operator=(const WavSink&) = delete;

    // Creates (or truncates) the file and writes the header. False with the refusal in reason.
    bool Create(const std::string& path, std::uint32_t sampleRateHz, char* reason,
                std::size_t reasonSize);
    // Appends samples; past the largest size the format holds they are dropped.
    void Append(const std::int16_t* samples, std::size_t count);
    // count samples of silence.
    void AppendSilence(std::size_t count);
    // The buffered samples written out.
    void Flush();
    // The header's sizes for what has been written.
    void WriteSizes();
    // Flush, sizes, sync and close; false when anything failed (Problem says what).
    bool Close();
    // The crash path: only the sizes, with async-signal-safe calls.
    void WriteSizesFromSignal();

    // Samples written to the file so far.
    std::uint64_t SamplesWritten() const { return samplesWritten_.load(); }
    // Samples appended, written or still buffered.
    std::uint64_t SamplesAppended() const { return appended_; }
    bool Failed() const { return failed_; }
    const char* Problem() const { return problem_.c_str(); }

private:
    static constexpr std::size_t BufferSamples = 4096;

    void Fail(const char* what, int error);

    std::array<std::int16_t, BufferSamples> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t appended_ = 0;
    std::uint64_t maxSamples_ = 0;
    bool failed_ = false;
    std::string problem_;
    // Read by the crash path, so atomic.
    std::atomic<int> fd_{-1};
    std::atomic<std::uint32_t> dataBytes_{0};
    std::atomic<std::uint64_t> samplesWritten_{0};
};

} // namespace platform::live
