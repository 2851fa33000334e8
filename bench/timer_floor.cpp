// The machine's timer floor: a bare loop that sleeps to absolute deadlines on the keyer's tick
// grid (5957 / 1193182 s) and measures how late each wake-up comes, with nothing else done.
// No keyer can key an edge closer to its time than this loop wakes, so bench/run.sh measures
// it under the same load and priority as the keying, beside the keyers' figures.
//
//     talmir_timer_floor [TICKS]      (default 800 ticks, about 4 s)
//
// Prints one line: ticks=N late_p50_us=... late_p99_us=... late_max_us=...

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;
constexpr std::int64_t Divisor = 5957;
constexpr std::int64_t TimerHz = 1'193'182;

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * NsPerSecond + now.tv_nsec;
}

// The deadline of tick k counted from the start, exact on the grid without drift.
std::int64_t TickOffsetNs(std::int64_t k) { return k * Divisor * NsPerSecond / TimerHz; }

void SleepUntil(std::int64_t deadlineNs) {
    timespec when{};
    when.tv_sec = deadlineNs / NsPerSecond;
    when.tv_nsec = deadlineNs % NsPerSecond;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

double PercentileUs(const std::vector<std::int64_t>& sortedNs, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sortedNs.size() - 1));
    return static_cast<double>(sortedNs[index]) / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 800;
    if (ticks <= 0) {
        std::fprintf(stderr, "usage: talmir_timer_floor [TICKS]\n");
        return 2;
    }
    std::vector<std::int64_t> lateNs;
    lateNs.reserve(static_cast<std::size_t>(ticks));
    const std::int64_t startNs = NowNs();
    for (long k = 1; k <= ticks; ++k) {
        const std::int64_t deadlineNs = startNs + TickOffsetNs(k);
        SleepUntil(deadlineNs);
        lateNs.push_back(NowNs() - deadlineNs);
    }
    std::sort(lateNs.begin(), lateNs.end());
    std::printf("ticks=%ld late_p50_us=%.1f late_p99_us=%.1f late_max_us=%.1f\n", ticks,
                PercentileUs(lateNs, 0.5), PercentileUs(lateNs, 0.99),
                static_cast<double>(lateNs.back()) / 1000.0);
    return 0;
}
