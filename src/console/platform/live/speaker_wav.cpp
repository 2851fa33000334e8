/*
 * Renders the side-tone into a 16-bit mono WAV file, timed by the clock rather than by a sound
 * device. Callers of ToneOn and ToneOff only queue time-stamped key changes under mutex_; the
 * writer thread takes the queue at each interval, renders the samples up to each change, and
 * writes them out. Open writes the header and starts the thread, and Finish stops it, completes
 * the sizes and closes the file. The sizes are also refreshed about once a second, and
 * FinishFromSignal can set them without the thread or the lock.
 */
#include "console/platform/live/speaker_wav.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace platform::live {

namespace {

constexpr std::int64_t NanosPerSecond = 1'000'000'000;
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
    // pwrite leaves the file position alone, so the writer's next samples still go to the end of
    // the data.
    return ::pwrite(fd, riffSize, 4, 4) == 4 && ::pwrite(fd, dataSize, 4, 40) == 4;
}

std::int64_t SteadyNanos() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NanosPerSecond + now.tv_nsec;
}

} // namespace

WavSpeaker::~WavSpeaker() {
    Finish();
}

bool WavSpeaker::Open(const std::string& path, const Options& options, std::string& problem) {
    // One object writes one file: after Finish, finished_ stays set and a new Open is refused. An
    // Open that failed may be tried again.
    if (fd_.load() >= 0 || finished_) {
        problem = "the WAV writer is already in use";
        return false;
    }
    options_ = options;
    if (options_.sampleRateHz == 0) {
        options_.sampleRateHz = WavSampleRateHz;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    const std::uint32_t rate = options_.sampleRateHz;
    std::uint8_t header[WavHeaderBytes] = {};
    std::memcpy(header + 0, "RIFF", 4);
    // The sizes of a file with no samples yet: 36 bytes of header follow this field, and the data
    // size below is 0.
    PutLe32(header + 4, 36);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    PutLe32(header + 16, 16); // size of the format chunk
    PutLe16(header + 20, 1);  // PCM
    PutLe16(header + 22, 1);  // mono
    PutLe32(header + 24, rate);
    PutLe32(header + 28, rate * 2); // bytes a second
    PutLe16(header + 32, 2);        // bytes a sample frame
    PutLe16(header + 34, 16);       // bits a sample
    std::memcpy(header + 36, "data", 4);
    PutLe32(header + 40, 0);
    if (!WriteAll(fd, header, sizeof header)) {
        problem = path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }

    shaper_.Reset(rate);
    renderKeyHz_ = 0;
    rendered_ = 0;
    // 4,294,967,258 bytes make 2,147,483,629 samples. RenderUntil stops there, so the 32-bit sizes
    // cannot wrap however long the tone runs.
    maxSamples_ = MaxDataBytes / 2;
    buffered_ = 0;
    lastSizesNanos_ = 0;
    failed_ = false;
    problem_.clear();
    dataBytes_.store(0);
    samplesWritten_.store(0);
    fd_.store(fd);
    {
        std::lock_guard lock(mutex_);
        startNanos_ = Now();
        queued_ = 0;
        stopping_ = false;
        keyHz_.store(0);
        open_ = true;
    }
    writer_ = std::thread([this] { WriterLoop(); });
    return true;
}

std::int64_t WavSpeaker::Now() const {
    return options_.nanosNow ? options_.nanosNow() : SteadyNanos();
}

// Whole seconds and the rest are scaled apart, because nanos * rate would overflow 64 bits after
// some days. At 48000 Hz, 1.5 s gives 48000 + 24000 = sample 72000; fractions round down.
std::uint64_t WavSpeaker::SampleAt(std::int64_t nanos) const {
    if (nanos <= 0) {
        return 0;
    }
    const auto seconds = static_cast<std::uint64_t>(nanos / NanosPerSecond);
    const auto rest = static_cast<std::uint64_t>(nanos % NanosPerSecond);
    const std::uint64_t rate = options_.sampleRateHz;
    return seconds * rate + rest * rate / NanosPerSecond;
}

void WavSpeaker::ToneOn(std::uint16_t toneHz) {
    SetKey(toneHz);
}

void WavSpeaker::ToneOff() {
    SetKey(0);
}

void WavSpeaker::SetKey(std::uint32_t keyHz) {
    // The key-down call repeats on every tick of an element: nothing to do then.
    if (keyHz_.load(std::memory_order_acquire) == keyHz) {
        return;
    }
    // Checked again under the lock, since another caller or Finish may have come in between.
    std::lock_guard lock(mutex_);
    if (!open_ || keyHz_.load(std::memory_order_relaxed) == keyHz) {
        return;
    }
    // keyHz_ keeps its old value when a change is dropped, so a repeated call for the same tone
    // tries again.
    if (queued_ == QueueCapacity) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Stamped while the lock is held, so the queue stays in time order, as the writer needs.
    queue_[queued_++] = Change{Now() - startNanos_, keyHz};
    keyHz_.store(keyHz, std::memory_order_release);
}

void WavSpeaker::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Only a stop ends the wait early; a key change waits for the next interval, and its stamp
        // keeps it at the right sample.
        wake_.wait_for(lock, std::chrono::milliseconds(options_.writeIntervalMs),
                       [this] { return stopping_; });
        // Finish clears open_ in the same locked step that sets stopping_, so once stop is seen no
        // change can follow and this pass takes the last ones.
        const bool stop = stopping_;
        // The clock is read while the callers are held off: every change still to come
        // will be stamped at or after this moment.
        const std::int64_t now = Now() - startNanos_;
        const std::size_t count = queued_;
        // Copied out so that rendering and disk writes run without the lock, and a slow disk does
        // not hold up the keying.
        std::copy_n(queue_.begin(), count, taken_.begin());
        queued_ = 0;
        lock.unlock();

        for (std::size_t i = 0; i < count; ++i) {
            // The old key state lasts up to the change. At 48000 Hz a tone keyed at 10 ms leaves
            // samples before 480 as they were and sounds from 480 on.
            RenderUntil(SampleAt(taken_[i].atNanos));
            renderKeyHz_ = taken_[i].keyHz;
        }
        RenderUntil(SampleAt(now));
        WriteBuffer();
        if (now - lastSizesNanos_ >= NanosPerSecond) {
            WriteSizes();
            lastSizesNanos_ = now;
        }
        if (stop) {
            return;
        }
        lock.lock();
    }
}

void WavSpeaker::RenderUntil(std::uint64_t sample) {
    sample = std::min(sample, maxSamples_);
    while (!failed_ && rendered_ < sample) {
        // Takes what fits in the buffer or what is still due, whichever is less, so one long
        // silence is rendered in several buffers.
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(BufferSamples - buffered_, sample - rendered_));
        shaper_.Render(renderKeyHz_, buffer_.data() + buffered_, count);
        buffered_ += count;
        rendered_ += count;
        if (buffered_ == BufferSamples) {
            WriteBuffer();
        }
    }
}

void WavSpeaker::WriteBuffer() {
    if (buffered_ == 0 || failed_) {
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
    // Counted only after the write succeeded, so sizes set from a signal never claim samples that
    // are not in the file.
    dataBytes_.fetch_add(static_cast<std::uint32_t>(buffered_ * 2));
    samplesWritten_.fetch_add(buffered_);
    buffered_ = 0;
}

void WavSpeaker::WriteSizes() {
    const int fd = fd_.load();
    if (fd >= 0 && !failed_ && !WriteSizesTo(fd, dataBytes_.load())) {
        Fail("write", errno);
    }
}

// A failure is final: rendering and writing stop, while the thread keeps emptying the queue until
// Finish reports false.
void WavSpeaker::Fail(const char* what, int error) {
    failed_ = true;
    buffered_ = 0;
    problem_ = std::string("WAV file ") + what + ": " + std::strerror(error);
}

bool WavSpeaker::Finish() {
    {
        std::lock_guard lock(mutex_);
        // A repeated call, as from the destructor, just gives the earlier result again.
        if (!open_) {
            return !failed_;
        }
        open_ = false;
        stopping_ = true;
    }
    wake_.notify_all();
    // After the join this thread alone uses failed_, problem_ and the descriptor, so the last
    // sizes need no lock.
    writer_.join();
    const int fd = fd_.load();
    WriteSizes();
    if (!failed_ && ::fsync(fd) != 0) {
        Fail("sync", errno);
    }
    // The descriptor is closed even after a failure, but an earlier problem keeps its text.
    if (::close(fd) != 0 && !failed_) {
        Fail("close", errno);
    }
    fd_.store(-1);
    finished_ = true;
    return !failed_;
}

// Uses only atomic loads and pwrite, with no lock and no join. Samples still in the buffer are
// lost, but the header matches those counted as written.
void WavSpeaker::FinishFromSignal() {
    const int fd = fd_.load();
    if (fd >= 0) {
        WriteSizesTo(fd, dataBytes_.load());
    }
}

const char* WavSpeaker::Problem() const {
    return problem_.c_str();
}

std::uint64_t WavSpeaker::SamplesWritten() const {
    return samplesWritten_.load();
}

std::uint64_t WavSpeaker::DroppedChanges() const {
    return dropped_.load();
}

} // namespace platform::live
