#pragma once
// The voice messages' WAV files: the RIFF chunks read from the bytes of a file, PCM of 16,
// 24 or 32 bits or 32-bit floating point, in one or two channels at any common rate, and
// the samples converted to the rate of the voice output in one channel (16 bits). Pure:
// bytes in, samples out.

#include <cstddef>
#include <cstdint>
#include <span>

namespace voice {

constexpr std::uint32_t MinWavRateHz = 8000;
constexpr std::uint32_t MaxWavRateHz = 192000;

struct WavFormat {
    std::uint32_t sampleRateHz = 0;
    std::uint16_t channels = 0;
    std::uint16_t bytesPerSample = 2; // 2, 3 or 4
    bool floatSamples = false;        // 32-bit floating point, full scale -1..1
    std::size_t dataOffset = 0; // of the first sample frame in the file's bytes
    std::size_t frames = 0;     // whole sample frames present
};

// Why a file is not played: a short English reason (for the shell) and a shorter Polish one
// (for the message line).
struct WavRefusal {
    const char* english;
    const char* polish;
};

// Reads the format and finds the samples. Returns what is wrong with a file that cannot be
// played, or nullptr when format holds a playable recording. A data chunk that claims more
// than the file holds (a recording that was cut off) gives the frames that are there.
const WavRefusal* ReadWavFormat(std::span<const std::uint8_t> bytes, WavFormat& format);

// The number of samples the recording gives at outRateHz: its length kept, rounded.
std::size_t ConvertedLength(const WavFormat& format, std::uint32_t outRateHz);

// The recording at outRateHz in one channel (two channels averaged), into out, which holds
// ConvertedLength samples. The rate is changed by linear interpolation between neighbouring
// samples, which is plenty for speech; at the same rate the samples are copied unchanged.
void ConvertWav(std::span<const std::uint8_t> bytes, const WavFormat& format,
                std::uint32_t outRateHz, std::span<std::int16_t> out);

} // namespace voice
