/*
 * Turns the bytes of a WAV recording into mono 16-bit samples at the rate the caller asks for.
 * ReadWavFormat comes first: it walks the RIFF chunks and fills a WavFormat, whose data offset and
 * frame count the other two functions rely on. The caller then sizes its buffer with
 * ConvertedLength and hands it to ConvertWav together with the same bytes, since the offset points
 * into them. No state is kept between calls; a refusal is a pointer to one of the constants below,
 * and nullptr means the recording is accepted.
 */
#include "voice/wav_file.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace voice {

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
constexpr std::size_t ChunkHeaderBytes = 8;

// ReadWavFormat hands out the addresses of these constants, so they need static storage: the
// pointer stays good after the call.
constexpr WavRefusal NotWav{"not a WAV file", "nie WAV"};
constexpr WavRefusal ShortFormat{"format chunk too short", "zly naglowek"};
constexpr WavRefusal NotPcm{"neither PCM nor floating point", "nie PCM"};
constexpr WavRefusal EightBit{"8-bit samples (16, 24, 32-bit or float taken)", "8 bit"};
constexpr WavRefusal OtherBits{"samples not of 16, 24 or 32 bits", "zle probki"};
constexpr WavRefusal OtherFloat{"floating point not of 32 bits", "zle probki"};
constexpr WavRefusal Channels{"not mono or stereo", "nie mono/stereo"};
constexpr WavRefusal Rate{"sample rate out of range", "zla czestotliwosc"};
constexpr WavRefusal FormatAfterSamples{"no format before the samples", "zly naglowek"};
constexpr WavRefusal NoSamples{"no samples", "pusty"};
constexpr WavRefusal NoFormat{"no format chunk", "zly naglowek"};

// No bounds check here: the caller makes sure that at + 1 lies inside bytes.
std::uint16_t Le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(bytes[at]) |
           (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// False when fewer than four bytes are left, so an empty or very short file ends as NotWav instead
// of being read past its end.
bool TagAt(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// The "fmt " chunk's body: PCM of 16, 24 or 32 bits or 32-bit floating point (plain, or the
// extensible form with that sub-format), one or two channels, a rate in the common range.
const WavRefusal* ReadFormatChunk(std::span<const std::uint8_t> body, WavFormat& format) {
    // The last field read below is the bits per sample, in bytes 14 and 15.
    if (body.size() < 16) {
        return &ShortFormat;
    }
    std::uint16_t tag = Le16(body, 0);
    // The sub-format's tag is in bytes 24 and 25, hence 26. A shorter extensible body keeps the
    // tag 0xFFFE and is refused as NotPcm.
    if (tag == FormatExtensible && body.size() >= 26) {
        tag = Le16(body, 24); // the first two bytes of the sub-format's GUID
    }
    if (tag != FormatPcm && tag != FormatFloat) {
        return &NotPcm;
    }
    const std::uint16_t channels = Le16(body, 2);
    const std::uint32_t rate = Le32(body, 4);
    const std::uint16_t bits = Le16(body, 14);
    if (tag == FormatFloat && bits != 32) {
        return &OtherFloat;
    }
    // Tested before the general check of the bits, which would also refuse 8 but with the less
    // exact reason.
    if (tag == FormatPcm && bits == 8) {
        return &EightBit;
    }
    if (bits != 16 && bits != 24 && bits != 32) {
        return &OtherBits;
    }
    if (channels != 1 && channels != 2) {
        return &Channels;
    }
    if (rate < MinWavRateHz || rate > MaxWavRateHz) {
        return &Rate;
    }
    // Written after the last check, so a refused chunk leaves format as it was.
    format.channels = channels;
    format.sampleRateHz = rate;
    format.bytesPerSample = static_cast<std::uint16_t>(bits / 8);
    format.floatSamples = tag == FormatFloat;
    return nullptr;
}

// One sample at a byte offset, scaled to 16 bits: the lower bits of 24 and 32-bit PCM
// dropped, floating point clamped to full scale and rounded.
std::int32_t Sample16(std::span<const std::uint8_t> bytes, const WavFormat& format,
                      std::size_t at) {
    if (format.floatSamples) {
        const std::uint32_t raw = Le32(bytes, at);
        float value = 0;
        std::memcpy(&value, &raw, sizeof value);
        // std::clamp would let a NaN through, and std::lround has no defined result for one; it
        // becomes silence.
        value = std::isnan(value) ? 0.0F : std::clamp(value, -1.0F, 1.0F);
        // Full scale is 32767 both ways, so -1.0 gives -32767; 0.5 gives 16383.5, rounded to
        // 16384.
        return static_cast<std::int32_t>(std::lround(value * 32767.0F));
    }
    switch (format.bytesPerSample) {
    case 3: {
        // The lowest byte, at offset at, is skipped. Bytes 56 34 12 (hex) give 0x1234; bytes 00 00
        // 80 give 0x8000, which the cast to int16_t turns into -32768.
        const auto raw = static_cast<std::uint32_t>(bytes[at + 1] | (bytes[at + 2] << 8));
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
    }
    case 4:
        return static_cast<std::int16_t>(Le16(bytes, at + 2));
    default:
        return static_cast<std::int16_t>(Le16(bytes, at));
    }
}

// Sample s of frame f, the channels averaged.
std::int32_t MonoSample(std::span<const std::uint8_t> bytes, const WavFormat& format,
                        std::size_t frame) {
    const std::size_t sampleBytes = format.bytesPerSample;
    const std::size_t at = format.dataOffset + frame * format.channels * sampleBytes;
    std::int32_t sum = 0;
    for (std::size_t channel = 0; channel < format.channels; ++channel) {
        sum += Sample16(bytes, format, at + sampleBytes * channel);
    }
    // The sum of two 16-bit samples needs the 32-bit type. The division is signed and drops the
    // fraction towards zero: -3 over two channels gives -1.
    return sum / format.channels;
}

} // namespace

const WavRefusal* ReadWavFormat(std::span<const std::uint8_t> bytes, WavFormat& format) {
    if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
        return &NotWav;
    }
    // Filled in place of the caller's format, which is changed only when the recording is
    // accepted.
    WavFormat found;
    bool haveFormat = false;
    // The first chunk follows "RIFF", four bytes of size and "WAVE". The size in the RIFF header
    // is not looked at.
    std::size_t at = 12;
    while (at + ChunkHeaderBytes <= bytes.size()) {
        const std::size_t size = Le32(bytes, at + 4);
        const std::size_t body = at + ChunkHeaderBytes;
        // The part of the chunk that is in the file; both the format and the samples are read
        // within this limit.
        const std::size_t present = std::min(size, bytes.size() - body);
        if (TagAt(bytes, at, "fmt ")) {
            if (const WavRefusal* problem =
                    ReadFormatChunk(bytes.subspan(body, present), found)) {
                return problem;
            }
            haveFormat = true;
        } else if (TagAt(bytes, at, "data")) {
            // The frame size comes from the format chunk, so the samples can't be counted before
            // it has been read.
            if (!haveFormat) {
                return &FormatAfterSamples;
            }
            found.dataOffset = body;
            // Neither factor is zero once ReadFormatChunk has accepted the format. An incomplete
            // frame at the end is dropped: 10 bytes of 16-bit stereo are 10 / 4 = 2 frames.
            found.frames = present / (std::size_t{found.bytesPerSample} * found.channels);
            if (found.frames == 0) {
                return &NoSamples;
            }
            format = found;
            return nullptr;
        }
        // Chunks are padded to an even size.
        if (size > bytes.size() - body) {
            break;
        }
        // The check above keeps body + size within the file. A chunk of 5 bytes is stepped over as
        // 6; if its pad byte is absent at the end of the file, the loop's condition ends the walk.
        at = body + size + (size & 1U);
    }
    return haveFormat ? &NoSamples : &NoFormat;
}

std::size_t ConvertedLength(const WavFormat& format, std::uint32_t outRateHz) {
    // A WavFormat that was not filled in has rate 0, which would be divided by below.
    if (format.sampleRateHz == 0) {
        return 0;
    }
    const auto frames = static_cast<std::uint64_t>(format.frames);
    // Half the divisor is added to round: 100 frames at 44100 Hz give 4822050 / 44100 = 109
    // samples at 48000 Hz. The product is taken in 64 bits, as a few seconds of sound overflow 32.
    return static_cast<std::size_t>((frames * outRateHz + format.sampleRateHz / 2) /
                                    format.sampleRateHz);
}

void ConvertWav(std::span<const std::uint8_t> bytes, const WavFormat& format,
                std::uint32_t outRateHz, std::span<std::int16_t> out) {
    assert(out.size() == ConvertedLength(format, outRateHz) && "out holds the converted length");
    // With no frames this wraps round, but out is then empty and the loop does not run.
    const std::size_t last = format.frames - 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The output sample's place in the input, in whole frames and a fraction of 2^16.
        const std::uint64_t scaled =
            (static_cast<std::uint64_t>(i) * format.sampleRateHz << 16) / outRateHz;
        // From 8000 to 16000 Hz, output sample 3 gives scaled = 98304: frame 1 and fraction 32768,
        // halfway to frame 2.
        const std::size_t frame =
            std::min<std::size_t>(static_cast<std::size_t>(scaled >> 16), last);
        const auto fraction = static_cast<std::int64_t>(scaled & 0xFFFF);
        const std::int64_t a = MonoSample(bytes, format, frame);
        // The last frame has no neighbour after it and is paired with itself, so the end of the
        // recording holds its value.
        const std::int64_t b = MonoSample(bytes, format, std::min(frame + 1, last));
        // With a = 100, b = 200 and fraction 32768 the result is 150. The product can pass 32
        // bits, hence the 64-bit operands; the result lies between a and b and so fits 16 bits.
        out[i] = static_cast<std::int16_t>(a + ((b - a) * fraction) / 65536);
    }
}

} // namespace voice
