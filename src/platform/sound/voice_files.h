#pragma once
// The voice messages' files: VOICE/F1.WAV .. VOICE/F10.WAV in the directory the program works
// in, the folder and the file found whatever the letter case of their names on disk. Unlike
// the contest's files, a file that cannot be read is no run-time error: the caller says so
// and goes on without the message.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

constexpr std::size_t MaxVoiceFileBytes = 64u << 20;

enum class VoiceFileRead { Read, Missing, Failed };

// The whole file of message number (1..10) into bytes. Failed also for a file larger than
// MaxVoiceFileBytes or one that is not a regular file.
VoiceFileRead ReadVoiceFile(int number, std::vector<std::uint8_t>& bytes);

} // namespace platform
