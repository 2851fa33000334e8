/*
 * Runs the recording thread and its clock. StartRecording creates the file and starts WriterLoop,
 * which in each round reads the time and takes the requests under the lock, then renders and
 * writes without it. FinishRecording asks for a last round, joins the thread and closes the file.
 */
#include "platform/sound/live/timed_wav_writer.h"

#include <chrono>
#include <time.h>

#include "platform/process/reason.h"

namespace platform::live {

namespace {

constexpr std::int64_t NanosPerSecond = 1'000'000'000;

} // namespace

std::int64_t SteadyNanos() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NanosPerSecond + now.tv_nsec;
}

bool TimedWavWriter::StartRecording(const std::string& path, const Options& options, char* reason,
                                    std::size_t reasonSize) {
    // An object records once: after a finish it cannot be started again.
    if (open_ || finished_) {
        return FormatReason(reason, reasonSize, "the WAV writer is already in use");
    }
    options_ = options;
    if (!sink_.Create(path, options_.sampleRateHz, reason, reasonSize)) {
        return false;
    }
    lastSizesNanos_ = 0;
    {
        std::lock_guard lock(mutex_);
        startNanos_ = Now();
        stopping_ = false;
        open_ = true;
    }
    writer_ = std::thread([this] { WriterLoop(); });
    return true;
}

std::int64_t TimedWavWriter::Now() const {
    return options_.nanosNow ? options_.nanosNow() : SteadyNanos();
}

std::uint64_t TimedWavWriter::SampleAt(std::int64_t nanos) const {
    if (nanos <= 0) {
        return 0;
    }
    // Whole seconds are converted apart so that the product stays within 64 bits. At 22050 Hz, 1.5
    // s gives 22050 + 11025 = 33075.
    const auto seconds = static_cast<std::uint64_t>(nanos / NanosPerSecond);
    const auto rest = static_cast<std::uint64_t>(nanos % NanosPerSecond);
    const std::uint64_t rate = options_.sampleRateHz;
    return seconds * rate + rest * rate / NanosPerSecond;
}

void TimedWavWriter::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, std::chrono::milliseconds(options_.writeIntervalMs),
                       [this] { return stopping_ || RequestWaitingLocked(); });
        // Read before the round's work, so a stop still renders everything up to the present.
        const bool stop = stopping_;
        // The clock is read while the callers are held off: every request still to come
        // will be stamped at or after this moment.
        const std::int64_t now = Now() - startNanos_;
        TakeRequestsLocked();
        lock.unlock();

        RenderUntil(SampleAt(now));
        sink_.Flush();
        if (now - lastSizesNanos_ >= NanosPerSecond) {
            sink_.WriteSizes();
            lastSizesNanos_ = now;
        }
        if (stop) {
            return;
        }
        AfterRound();
        lock.lock();
    }
}

bool TimedWavWriter::FinishRecording() {
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return !sink_.Failed();
        }
        // Closed to new requests under the lock, which is released before the join because the
        // writer needs it to wake.
        open_ = false;
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    finished_ = true;
    // Only after the join, as the writer uses the sink until it ends.
    return sink_.Close();
}

} // namespace platform::live
