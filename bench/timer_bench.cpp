// The live timer's timing: how far each tick lies from its ideal time start + k x 5957 /
// 1193182 s (median, 99th percentile and maximum, in microseconds), with the machine idle
// and with every core busy, and the late ticks; and the CPU the process uses while the
// timer runs at 200 Hz with nothing to send.
//
//     build/release/bench/timer_bench
//
// Each case runs for several seconds of real time (one iteration).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "platform/time/interrupts.h"
#include "platform/time/live/live_timer.h"

namespace {

using platform::live::LiveTimer;

constexpr std::uint32_t EngineDivisor = 5957;
constexpr std::size_t MaxTicks = 4096;

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Tick times, written by the tick thread only; read after the thread has stopped.
struct TickTimes {
    std::int64_t ns[MaxTicks];
    std::atomic<std::size_t> count{0};
};
TickTimes tickTimes;

void RecordTick() {
    const std::size_t k = tickTimes.count.load();
    if (k < MaxTicks) {
        tickTimes.ns[k] = NowNs();
        tickTimes.count.store(k + 1);
    }
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

// Edge error of the ticks over a few seconds, with busyThreads threads spinning meanwhile
// (-1: one per core), at real-time priority where the system grants it or at normal
// priority.
void BM_TickEdgeError(benchmark::State& state) {
    int busyThreads = static_cast<int>(state.range(0));
    const bool askRealTime = state.range(1) != 0;
    if (busyThreads < 0) {
        busyThreads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    }
    constexpr auto Run = std::chrono::seconds(5);
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> busy;
        for (int i = 0; i < busyThreads; ++i) {
            busy.emplace_back([&stop] {
                volatile std::uint64_t spin = 0;
                while (!stop.load(std::memory_order_relaxed)) {
                    spin = spin + 1;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let them take the cores
        tickTimes.count.store(0);
        LiveTimer timer(RecordTick, askRealTime);
        char reason[128] = "";
        if (!timer.Start(EngineDivisor, reason, sizeof reason)) {
            state.SkipWithError(reason);
            stop.store(true);
            for (auto& thread : busy) {
                thread.join();
            }
            return;
        }
        std::this_thread::sleep_for(Run);
        timer.Stop();
        stop.store(true);
        for (auto& thread : busy) {
            thread.join();
        }

        const std::int64_t startNs = timer.ScheduleStartNs();
        const std::size_t ticks = tickTimes.count.load();
        std::vector<double> errorsUs;
        errorsUs.reserve(ticks);
        for (std::size_t k = 0; k < ticks; ++k) {
            const std::int64_t idealNs = startNs + LiveTimer::TickOffsetNs(EngineDivisor, k + 1);
            errorsUs.push_back(static_cast<double>(tickTimes.ns[k] - idealNs) / 1000.0);
        }
        const double medianUs = Percentile(errorsUs, 0.5);
        const double p99Us = Percentile(errorsUs, 0.99);
        const double maxUs = errorsUs.empty() ? 0 : *std::max_element(errorsUs.begin(), errorsUs.end());
        state.counters["ticks"] = static_cast<double>(ticks);
        state.counters["median_us"] = medianUs;
        state.counters["p99_us"] = p99Us;
        state.counters["max_us"] = maxUs;
        state.counters["late"] = static_cast<double>(timer.LateTickCount());
        state.counters["realtime"] = timer.HasRealTimePriority() ? 1 : 0;
        std::printf("edge error, %d busy threads, %s priority: %zu ticks, median %.1f us, "
                    "p99 %.1f us, max %.1f us, %llu late\n",
                    busyThreads, timer.HasRealTimePriority() ? "real-time" : "normal", ticks,
                    medianUs, p99Us, maxUs,
                    static_cast<unsigned long long>(timer.LateTickCount()));
    }
}
BENCHMARK(BM_TickEdgeError)
    ->ArgNames({"busy", "realtime"})
    ->ArgsProduct({{0, 2, -1}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The process's CPU use with the timer at 200 Hz raising vector 08h on the firmware's
// routines (timer routine, clock hook, acknowledgement) and nothing else to do.
void BM_IdleCpu(benchmark::State& state) {
    platform::ResetInterruptVectors();
    constexpr auto Run = std::chrono::seconds(4);
    for (auto _ : state) {
        LiveTimer timer;
        char reason[128] = "";
        if (!timer.Start(EngineDivisor, reason, sizeof reason)) {
            state.SkipWithError(reason);
            return;
        }
        const double cpuBefore = CpuSeconds();
        const std::int64_t wallBefore = NowNs();
        std::this_thread::sleep_for(Run);
        const double cpu = CpuSeconds() - cpuBefore;
        const double wall = static_cast<double>(NowNs() - wallBefore) / 1e9;
        timer.Stop();
        const double percent = 100.0 * cpu / wall;
        state.counters["cpu_percent"] = percent;
        state.counters["ticks"] = static_cast<double>(timer.TickCount());
        std::printf("idle CPU at 200 Hz: %.3f %% of one core (%.4f s CPU in %.2f s, %llu "
                    "ticks)\n",
                    percent, cpu, wall, static_cast<unsigned long long>(timer.TickCount()));
    }
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
