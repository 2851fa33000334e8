/*
 * Streams samples to a WAV file through a fixed buffer. Create writes a header with zero data,
 * Append fills the buffer and flushes it whenever it is full, and Close flushes the rest and puts
 * the final sizes into the header. The first failure is kept and stops further output until the
 * next Create. The descriptor and byte count are atomic because a signal handler may read them at
 * any moment.
 */
#include "platform/sound/live/wav_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/process/reason.h"

namespace platform::live {

namespace {

// The RIFF sizes are 32 bits: the data may grow to the largest even size that keeps the
// RIFF size (data + 36) in range.
constexpr std::uint64_t MaxDataBytes = (0xFFFF'FFFFULL - 36) & ~1ULL;

void PutLe16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

// Writes all of it, going on after interruptions; false with errno set on a failure.
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped.
    while (count > 0) {
        const ssize_t done = ::write(fd, bytes, count);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

// The two size fields of the header. Async-signal-safe: the crash path uses it.
bool WriteSizesTo(int fd, std::uint32_t dataBytes) {
    std::uint8_t riffSize[4];
    std::uint8_t dataSize[4];
    PutLe32(riffSize, dataBytes + 36);
    PutLe32(dataSize, dataBytes);
    // The sizes sit at offsets 4 and 40. pwrite leaves the file position alone, so later samples
    // still go to the end.
    return ::pwrite(fd, riffSize, 4, 4) == 4 && ::pwrite(fd, dataSize, 4, 40) == 4;
}

} // namespace

WavSink::~WavSink() {
    Close();
}

bool WavSink::Create(const std::string& path, std::uint32_t sampleRateHz, char* reason,
                     std::size_t reasonSize) {
    if (fd_.load() >= 0) {
        return FormatReason(reason, reasonSize, "the WAV file is already open");
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return FormatReason(reason, reasonSize, "%s: %s", path.c_str(), std::strerror(errno));
    }
    std::uint8_t header[WavHeaderBytes] = {};
    std::memcpy(header + 0, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 give 36 while
    // there is no data.
    PutLe32(header + 4, 36);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    PutLe32(header + 16, 16); // size of the format chunk
    PutLe16(header + 20, 1);  // PCM
    PutLe16(header + 22, 1);  // mono
    PutLe32(header + 24, sampleRateHz);
    PutLe32(header + 28, sampleRateHz * 2); // bytes a second
    PutLe16(header + 32, 2);                // bytes a sample frame
    PutLe16(header + 34, 16);               // bits a sample
    std::memcpy(header + 36, "data", 4);
    PutLe32(header + 40, 0);
    if (!WriteAll(fd, header, sizeof header)) {
        FormatReason(reason, reasonSize, "%s: %s", path.c_str(), std::strerror(errno));
        ::close(fd);
        return false;
    }
    // The whole state starts afresh, so a sink that was closed or had failed can be used again.
    buffered_ = 0;
    appended_ = 0;
    maxSamples_ = MaxDataBytes / 2;
    failed_ = false;
    problem_.clear();
    dataBytes_.store(0);
    samplesWritten_.store(0);
    // Published last: a signal handler that sees the descriptor finds the header written and the
    // byte count at zero.
    fd_.store(fd);
    return true;
}

void WavSink::Append(const std::int16_t* samples, std::size_t count) {
    // Cut to the room left in the format. The inner min keeps the subtraction from wrapping, and
    // before the first Create the limit is 0, so everything is dropped.
    count = static_cast<std::size_t>(
        std::min<std::uint64_t>(count, maxSamples_ - std::min(maxSamples_, appended_)));
    while (!failed_ && count > 0) {
        // With 4000 samples buffered and 5000 to add, the parts are 96, 4096 and 808, with a flush
        // after each of the first two. Flushing a full buffer at once keeps this part above zero.
        const std::size_t part = std::min(BufferSamples - buffered_, count);
        if (samples != nullptr) {
            std::copy_n(samples, part, buffer_.begin() + static_cast<std::ptrdiff_t>(buffered_));
            samples += part;
        } else {
            // A null pointer stands for silence, which is how AppendSilence shares this path.
            std::fill_n(buffer_.begin() + static_cast<std::ptrdiff_t>(buffered_), part, 0);
        }
        buffered_ += part;
        appended_ += part;
        count -= part;
        if (buffered_ == BufferSamples) {
            Flush();
        }
    }
}

void WavSink::AppendSilence(std::size_t count) {
    Append(nullptr, count);
}

void WavSink::Flush() {
    if (buffered_ == 0 || failed_ || fd_.load() < 0) {
        // Samples that have nowhere to go are discarded, so the buffer cannot stay full.
        buffered_ = 0;
        return;
    }
    std::uint8_t bytes[BufferSamples * 2];
    for (std::size_t i = 0; i < buffered_; ++i) {
        PutLe16(bytes + 2 * i, static_cast<std::uint16_t>(buffer_[i]));
    }
    if (!WriteAll(fd_.load(), bytes, buffered_ * 2)) {
        Fail("write", errno);
        return;
    }
    // Counted only after the write succeeded, so the sizes in the header never claim bytes that
    // did not reach the file. The limit in Append keeps the sum within 32 bits.
    dataBytes_.fetch_add(static_cast<std::uint32_t>(buffered_ * 2));
    samplesWritten_.fetch_add(buffered_);
    buffered_ = 0;
}

void WavSink::WriteSizes() {
    const int fd = fd_.load();
    if (fd >= 0 && !failed_ && !WriteSizesTo(fd, dataBytes_.load())) {
        Fail("write", errno);
    }
}

bool WavSink::Close() {
    const int fd = fd_.load();
    if (fd < 0) {
        // A repeated Close gives the same answer as the first.
        return !failed_;
    }
    Flush();
    WriteSizes();
    if (!failed_ && ::fsync(fd) != 0) {
        Fail("sync", errno);
    }
    // The descriptor is closed even after a failure, but an earlier problem is not replaced by
    // this one.
    if (::close(fd) != 0 && !failed_) {
        Fail("close", errno);
    }
    fd_.store(-1);
    return !failed_;
}

void WavSink::WriteSizesFromSignal() {
    const int fd = fd_.load();
    if (fd >= 0) {
        // Samples still in the buffer are left out; the header covers just what was flushed.
        WriteSizesTo(fd, dataBytes_.load());
    }
}

void WavSink::Fail(const char* what, int error) {
    // The descriptor stays open for Close to release.
    failed_ = true;
    buffered_ = 0;
    problem_ = std::string("WAV file ") + what + ": " + std::strerror(error);
}

} // namespace platform::live
