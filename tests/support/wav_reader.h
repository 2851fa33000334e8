/*
 * Loads a whole file into memory and picks the header fields from fixed offsets, which fits a
 * 16-byte format chunk with the data chunk right behind it. ReadWav checks nothing but the length;
 * tags and sizes are handed to the test as they stand.
 */
#pragma once
// Reads back a 16-bit PCM WAV file as the side-tone writer produces it: the header fields
// as found, and the samples of the data chunk.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

struct WavFile {
    bool read = false; // the file could be opened and holds a whole header
    std::string riff, wave, fmt, data;
    std::uint32_t riffSize = 0;
    std::uint32_t fmtSize = 0;
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRateHz = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataSize = 0;
    std::uint64_t fileSize = 0;
    std::vector<std::int16_t> samples; // everything after the header
};

// Goes from the highest byte down: 40 1F gives 0x1F, then 0x1F40, which is 8000. The caller keeps
// at + count inside bytes and count at 4 or less.
inline std::uint32_t ReadLe(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

inline WavFile ReadWav(const std::string& path) {
    WavFile wav;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    wav.fileSize = bytes.size();
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header. A file that cannot
    // be opened gives no bytes and ends here too.
    if (bytes.size() < 44) {
        return wav;
    }
    wav.read = true;
    wav.riff.assign(bytes.begin(), bytes.begin() + 4);
    wav.riffSize = ReadLe(bytes, 4, 4);
    wav.wave.assign(bytes.begin() + 8, bytes.begin() + 12);
    wav.fmt.assign(bytes.begin() + 12, bytes.begin() + 16);
    wav.fmtSize = ReadLe(bytes, 16, 4);
    wav.format = static_cast<std::uint16_t>(ReadLe(bytes, 20, 2));
    wav.channels = static_cast<std::uint16_t>(ReadLe(bytes, 22, 2));
    wav.sampleRateHz = ReadLe(bytes, 24, 4);
    wav.byteRate = ReadLe(bytes, 28, 4);
    wav.blockAlign = static_cast<std::uint16_t>(ReadLe(bytes, 32, 2));
    wav.bitsPerSample = static_cast<std::uint16_t>(ReadLe(bytes, 34, 2));
    wav.data.assign(bytes.begin() + 36, bytes.begin() + 40);
    wav.dataSize = ReadLe(bytes, 40, 4);
    // Runs to the end of the file whatever dataSize says. An odd last byte is dropped: 47 bytes
    // give one sample.
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        wav.samples.push_back(static_cast<std::int16_t>(ReadLe(bytes, at, 2)));
    }
    return wav;
}

} // namespace test_support
