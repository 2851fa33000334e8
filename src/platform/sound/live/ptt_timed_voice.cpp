/*
 * Callers change the shared state under mutex_ and wake the thread in Run, which does the waiting.
 * Play holds a message back until ready_ is set; KeyPtt keys the radio, and Run then waits for it
 * and for the lead before it gives the message to inner_. KeyPtt off either leaves Run a deadline
 * in offAt_ or releases the PTT at once.
 */
#include "platform/sound/live/ptt_timed_voice.h"

#include <cstdlib>
#include <cstring>

#include "console/platform/reason.h"

namespace platform::live {

bool ParsePttMillis(const char* option, const char* text, int& millis, char* reason,
                    std::size_t reasonSize) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The first-character test refuses what strtol would accept or skip: an empty text, a sign,
    // leading spaces. So "2000" passes, while "2001", "+5" and "10ms" are refused; a number too
    // big for long comes back as LONG_MAX and fails the range test.
    if (*text < '0' || *text > '9' || end == nullptr || *end != '\0' || value > MaxPttMillis) {
        return FormatReason(reason, reasonSize, "%s takes milliseconds from 0 to %d, not \"%s\"",
                            option, MaxPttMillis, text);
    }
    millis = static_cast<int>(value);
    return true;
}

PttTimedVoice::PttTimedVoice(std::unique_ptr<LiveVoiceOutput> inner, Rig& rig, PttTiming timing)
    : inner_(std::move(inner)), rig_(rig), timing_(timing) {
    // Started in the body, not in the initializer list, because Run uses the mutex and the flags,
    // which are declared after thread_.
    thread_ = std::thread([this] { Run(); });
}

PttTimedVoice::~PttTimedVoice() {
    Finish();
}

void PttTimedVoice::Play(std::span<const std::int16_t> samples, std::uint32_t id) {
    std::lock_guard lock(mutex_);
    cutNow_ = false;
    if (ready_) {
        inner_->Play(samples, id);
        return;
    }
    // The newest message waits for the lead; one that waited before it is replaced.
    pendingSamples_ = samples;
    pendingId_ = id;
    pending_ = true;
    wake_.notify_all();
}

void PttTimedVoice::Stop() {
    std::lock_guard lock(mutex_);
    pending_ = false;
    cutNow_ = true;
    inner_->Stop();
    wake_.notify_all();
}

void PttTimedVoice::KeyPtt(bool on) {
    std::lock_guard lock(mutex_);
    if (on) {
        // ready_ stays set here, so a message that starts within the tail needs no new lead.
        offAt_.reset(); // within the tail the PTT is still on
        if (!pttOn_) {
            pttOn_ = true;
            ready_ = false;
            rig_.SetPtt(true);
        }
    } else if (pttOn_ && ready_ && !cutNow_ && timing_.tailMillis > 0) {
        // With a tail of 200 ms the release falls due 200 ms from now, and Run carries it out; a
        // PTT still in its lead has had no audio and takes the other branch.
        offAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timing_.tailMillis);
    } else {
        ReleaseLocked();
    }
    wake_.notify_all();
}

// The caller holds mutex_. The pttOn_ test keeps the radio from being told twice.
void PttTimedVoice::ReleaseLocked() {
    offAt_.reset();
    pending_ = false;
    ready_ = false;
    if (pttOn_) {
        pttOn_ = false;
        rig_.SetPtt(false);
    }
}

void PttTimedVoice::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (offAt_) {
            // A copy, so that the wait also ends when KeyPtt clears or moves the deadline; only a
            // deadline that passed unchanged releases the PTT.
            const auto end = *offAt_;
            if (!wake_.wait_until(lock, end, [&] { return stopping_ || offAt_ != end; })) {
                ReleaseLocked();
            }
            continue;
        }
        if (!pending_ || !pttOn_) {
            wake_.wait(lock, [&] { return stopping_ || offAt_ || (pending_ && pttOn_); });
            continue;
        }
        // The radio's answer is waited for without the lock: Play, Stop and KeyPtt go on.
        lock.unlock();
        rig_.WaitPttSettled(SettleWaitMillis);
        lock.lock();
        // The lead counts from the radio's answer. A newer Play meanwhile only replaces the
        // samples and does not restart it, whereas a stop or a release cancels the start.
        const bool cancelled =
            wake_.wait_for(lock, std::chrono::milliseconds(timing_.leadMillis),
                           [&] { return stopping_ || !pending_ || !pttOn_; });
        if (cancelled) {
            continue;
        }
        pending_ = false;
        ready_ = true;
        inner_->Play(pendingSamples_, pendingId_);
    }
}

bool PttTimedVoice::Finish() {
    if (thread_.joinable()) {
        {
            // The lock is dropped before the join, since Run needs the mutex to see stopping_ and
            // leave. A second Finish finds no joinable thread and goes straight to inner_.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            pending_ = false;
        }
        wake_.notify_all();
        thread_.join();
    }
    return inner_->Finish();
}

} // namespace platform::live
