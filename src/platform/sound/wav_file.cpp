/*
 * Reads a WAV image held in memory and converts its samples to mono at another rate. ReadWavFormat
 * walks the chunks and records where the samples lie and how many frames are present;
 * ConvertedLength then gives the size of the output the caller must supply, and ConvertWav fills
 * it by linear interpolation. The later steps rely on the format found by the first and do not
 * check the bytes again. Problems are returned as text, with null for success.
 */
#include "platform/sound/wav_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
constexpr std::size_t ChunkHeaderBytes = 8;

// Like Le32, it does not check the bounds: the caller makes sure that the bytes from at onwards
// exist.
std::uint16_t Le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) |
           (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

bool TagAt(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// The "fmt " chunk's body: PCM (plain, or the extensible form with the PCM sub-format),
// 16 bits, one or two channels, a rate in the common range.
const char* ReadFormatChunk(std::span<const std::uint8_t> body, WavFormat& format) {
    if (body.size() < 16) {
        return "format chunk too short";
    }
    std::uint16_t tag = Le16(body, 0);
    // The sub-format starts at byte 24, so 26 bytes are needed to read its first two. A shorter
    // extensible body keeps its tag and is refused as not PCM.
    if (tag == FormatExtensible && body.size() >= 26) {
        tag = Le16(body, 24); // the first two bytes of the sub-format's GUID
    }
    if (tag != FormatPcm) {
        return "not PCM";
    }
    const std::uint16_t channels = Le16(body, 2);
    const std::uint32_t rate = Le32(body, 4);
    const std::uint16_t bits = Le16(body, 14);
    if (bits != 16) {
        return "not 16-bit";
    }
    if (channels != 1 && channels != 2) {
        return "not mono or stereo";
    }
    if (rate < MinWavRateHz || rate > MaxWavRateHz) {
        return "sample rate out of range";
    }
    format.channels = channels;
    format.sampleRateHz = rate;
    return nullptr;
}

// Sample s of frame f, the channels averaged.
std::int32_t MonoSample(std::span<const std::uint8_t> bytes, const WavFormat& format,
                        std::size_t frame) {
    // With the data at 44 and two channels, frame 10 starts at 44 + 10 * 2 * 2 = 84.
    const std::size_t at = format.dataOffset + frame * format.channels * 2;
    std::int32_t sum = 0;
    for (std::size_t channel = 0; channel < format.channels; ++channel) {
        // The cast to a signed type restores negative samples before they are added.
        sum += static_cast<std::int16_t>(Le16(bytes, at + 2 * channel));
    }
    return sum / format.channels;
}

} // namespace

const char* ReadWavFormat(std::span<const std::uint8_t> bytes, WavFormat& format) {
    if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
        return "not a WAV file";
    }
    // Collected apart, so the caller's format is unchanged when a problem is returned.
    WavFormat found;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + ChunkHeaderBytes <= bytes.size()) {
        const std::size_t size = Le32(bytes, at + 4);
        const std::size_t body = at + ChunkHeaderBytes;
        // A chunk may claim more bytes than the file holds; only those present are used. A data
        // chunk claiming 1000 bytes with 600 present gives 150 stereo frames.
        const std::size_t present = std::min(size, bytes.size() - body);
        if (TagAt(bytes, at, "fmt ")) {
            if (const char* problem = ReadFormatChunk(bytes.subspan(body, present), found)) {
                return problem;
            }
            haveFormat = true;
        } else if (TagAt(bytes, at, "data")) {
            // The frame size depends on the channel count, so the format has to come first.
            if (!haveFormat) {
                return "no format before the samples";
            }
            found.dataOffset = body;
            // The division drops an incomplete frame at the end.
            found.frames = present / (2U * found.channels);
            if (found.frames == 0) {
                return "no samples";
            }
            format = found;
            return nullptr;
        }
        // Chunks are padded to an even size.
        if (size > bytes.size() - body) {
            // A chunk that runs past the end has no successor, and stopping here keeps the next
            // position from passing the end by more than the padding byte.
            break;
        }
        // A chunk at 12 with 5 bytes has its body at 20, and the next one starts at 26.
        at = body + size + (size & 1U);
    }
    return haveFormat ? "no samples" : "no format chunk";
}

std::size_t ConvertedLength(const WavFormat& format, std::uint32_t outRateHz) {
    if (format.sampleRateHz == 0) {
        return 0;
    }
    const auto frames = static_cast<std::uint64_t>(format.frames);
    // Half the divisor is added to round to the nearest: from 48000 to 16000 Hz, 100 frames become
    // 33 and 101 become 34. The 64-bit product keeps long recordings from overflowing.
    return static_cast<std::size_t>((frames * outRateHz + format.sampleRateHz / 2) /
                                    format.sampleRateHz);
}

void ConvertWav(std::span<const std::uint8_t> bytes, const WavFormat& format,
                std::uint32_t outRateHz, std::span<std::int16_t> out) {
    assert(out.size() == ConvertedLength(format, outRateHz) && "out holds the converted length");
    // Needs at least one frame, which ReadWavFormat guarantees; with none this would wrap round.
    const std::size_t last = format.frames - 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The output sample's place in the input, in whole frames and a fraction of 2^16.
        const std::uint64_t scaled =
            (static_cast<std::uint64_t>(i) * format.sampleRateHz << 16) / outRateHz;
        // From 44100 to 16000 Hz, output sample 1 lies at 2.756 input frames: frame 2 with a
        // fraction of 49561 out of 65536.
        const std::size_t frame =
            std::min<std::size_t>(static_cast<std::size_t>(scaled >> 16), last);
        const auto fraction = static_cast<std::int64_t>(scaled & 0xFFFF);
        const std::int64_t a = MonoSample(bytes, format, frame);
        // Past the last frame there is no neighbour, so the last sample is held.
        const std::int64_t b = MonoSample(bytes, format, std::min(frame + 1, last));
        // The difference times the fraction can exceed 32 bits, hence the 64-bit values. The
        // result lies between a and b, so it fits 16 bits.
        out[i] = static_cast<std::int16_t>(a + ((b - a) * fraction) / 65536);
    }
}

} // namespace platform
