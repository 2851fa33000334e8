#pragma once
// The characters for the radio's keyer, from the tick level to the rig thread without a lock:
// one producer (the engine's tick, or the foreground with the ticks held off, so one at a
// time) and one consumer (the rig thread). A stop drops what was queued before it; the
// consumer learns of it by the stop count and skips to where the stop was asked.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

class RigMorseQueue {
public:
    static constexpr std::uint32_t Capacity = 16;

    struct Entry {
        char character = 0;
        std::uint8_t speedWpm = 0;
    };

    // Producer: false when full.
    bool Push(char character, std::uint8_t speedWpm) {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) >= Capacity) {
            return false;
        }
        entries_[head % Capacity] = {character, speedWpm};
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    // Producer: what is queued now is dropped. Only atomics: safe in a signal handler.
    void Stop() {
        stopAt_.store(head_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        stops_.fetch_add(1, std::memory_order_release);
    }

    // Consumer: the number of stops so far; a new one drops what was queued before it.
    std::uint32_t Stops() const { return stops_.load(std::memory_order_acquire); }
    void SkipStopped() {
        const std::uint32_t stopAt = stopAt_.load(std::memory_order_relaxed);
        if (static_cast<std::int32_t>(stopAt - tail_.load(std::memory_order_relaxed)) > 0) {
            tail_.store(stopAt, std::memory_order_release);
        }
    }
    // Consumer: the next entry, or false when empty.
    bool Pop(Entry& entry) {
        const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) {
            return false;
        }
        entry = entries_[tail % Capacity];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<Entry, Capacity> entries_{};
    std::atomic<std::uint32_t> head_{0};
    std::atomic<std::uint32_t> tail_{0};
    std::atomic<std::uint32_t> stopAt_{0};
    std::atomic<std::uint32_t> stops_{0};
};

} // namespace platform
