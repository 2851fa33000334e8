#pragma once
// WAV files made in memory for the voice tests: a RIFF header, a format chunk, optional
// chunks before the samples, and the samples, little-endian: given in 16 bits, written in the
// layout's size (24 or 32-bit PCM with the low bits set to a pattern that must be dropped,
// 32-bit floating point for format tag 3 or the float sub-format).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace voice_test {

struct WavLayout {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rateHz = 16000;
    std::uint16_t bits = 16;
    std::string extraChunk = {}; // the whole chunk, header included, put before "data"
    bool dataBeforeFormat = false;
    std::uint32_t claimedDataBytes = 0; // 0: the real size
    std::uint16_t subFormat = 1;        // of the extensible form: 1 PCM, 3 floating point
};

// A plain file's format: the format tag, channels, rate and sample bits, the rest as above.
inline WavLayout Format(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rateHz,
                      std::uint16_t bits = 16) {
    WavLayout layout;
    layout.formatTag = formatTag;
    layout.channels = channels;
    layout.rateHz = rateHz;
    layout.bits = bits;
    return layout;
}

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

inline std::string WavBytes(const WavLayout& layout, const std::vector<std::int16_t>& samples) {
    std::string format = "fmt ";
    const bool extensible = layout.formatTag == 0xFFFE;
    PutLe(format, extensible ? 40 : 16, 4);
    PutLe(format, layout.formatTag, 2);
    PutLe(format, layout.channels, 2);
    PutLe(format, layout.rateHz, 4);
    PutLe(format, layout.rateHz * layout.channels * layout.bits / 8, 4);
    PutLe(format, static_cast<std::uint32_t>(layout.channels * layout.bits / 8), 2);
    PutLe(format, layout.bits, 2);
    if (extensible) {
        PutLe(format, 22, 2);           // extension size
        PutLe(format, layout.bits, 2);    // valid bits
        PutLe(format, 0, 4);            // channel mask
        PutLe(format, layout.subFormat, 2); // sub-format, then the rest of its GUID
        format += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string data = "data";
    const bool floating = layout.formatTag == 3 || (extensible && layout.subFormat == 3);
    const std::uint32_t sampleBytes = layout.bits == 8 ? 1 : layout.bits / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sampleBytes);
    PutLe(data, layout.claimedDataBytes != 0 ? layout.claimedDataBytes : dataBytes, 4);
    for (std::int16_t sample : samples) {
        const auto bits16 = static_cast<std::uint16_t>(sample);
        if (floating) {
            const float value = static_cast<float>(sample) / 32767.0F;
            std::uint32_t raw = 0;
            std::memcpy(&raw, &value, sizeof raw);
            PutLe(data, raw, 4);
        } else if (sampleBytes == 3) {
            PutLe(data, static_cast<std::uint32_t>(bits16) << 8 | 0x7F, 3);
        } else if (sampleBytes == 4) {
            PutLe(data, static_cast<std::uint32_t>(bits16) << 16 | 0x7FFF, 4);
        } else {
            PutLe(data, bits16, static_cast<int>(sampleBytes));
        }
    }
    const std::string body = layout.dataBeforeFormat ? data + format : format + layout.extraChunk + data;
    std::string file = "RIFF";
    PutLe(file, static_cast<std::uint32_t>(4 + body.size()), 4);
    file += "WAVE";
    return file + body;
}

} // namespace voice_test
