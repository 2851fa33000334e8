// Re-scoring a full log and the duplicate check on it: both run while the operator waits
// (after an edited older line is finished, and after every call typed).

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/test/test_platform.h"
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "scoring/duplicates.h"
#include "scoring/locator.h"
#include "scoring/multipliers.h"
#include "scoring/points.h"

namespace {

constexpr unsigned Contacts = MaxLogRecords;

std::vector<QsoRecord>& Store() {
    static std::vector<QsoRecord> store(MaxLogRecords + 1);
    return store;
}

// The records belong to the benchmark, not to the program's heap: they are taken out of the
// table before the program is reset, and the capacity stays 0 so nothing releases them.
void ResetWithoutRecords() {
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        logTable.records[i] = nullptr;
    }
    logTable.capacity = 0;
    ResetProgram();
}

std::string CodeOf(unsigned n) {
    return {static_cast<char>('A' + n / 26 % 26), static_cast<char>('A' + n % 26)};
}

// A full log: 80 counties in the table, Polish stations sending them, foreign stations with
// serials, portable and maritime-mobile calls, and one contact in fifty a repeat.
void FillHfLog() {
    ResetWithoutRecords();
    for (unsigned n = 1; n <= 80; ++n) {
        SetCounty(static_cast<int>(n), CodeOf(n), "County");
    }
    countyTable.countyCount = 80;
    std::vector<QsoRecord>& store = Store();
    for (unsigned i = 1; i <= Contacts; ++i) {
        QsoRecord& r = store[i];
        r = QsoRecord{};
        r.serial = SerialText(i);
        const unsigned station = i % 50 == 0 ? i - 7 : i;
        char call[16];
        if (station % 5 == 0) {
            std::snprintf(call, sizeof call, "DL%uXY", station % 9000);
            r.exchange = std::to_string(station % 999);
        } else {
            std::snprintf(call, sizeof call, "SP%u%c%c%s", station % 10, 'A' + station / 10 % 26,
                          'A' + station / 260 % 26, station % 7 == 0 ? "/P" : "");
            r.exchange = CodeOf(station % 80 + 1);
        }
        r.call = call;
        r.band = station % 3 == 0 ? "40 " : "80 ";
        r.mode = station % 2 == 0 ? "C" : "S";
        r.SetPoints(1);
        logTable.records[i] = &r;
    }
    logTable.newIndex = static_cast<std::uint16_t>(Contacts);
    logTable.current = logTable.newIndex;
    programState.currentBand = 1;
}

void FillVhfLog() {
    ResetWithoutRecords();
    contestParams.locator = "JO90AA";
    LocatorToLonLat("JO90AA", ownLon, ownLat);
    std::vector<QsoRecord>& store = Store();
    for (unsigned i = 1; i <= Contacts; ++i) {
        QsoRecord& r = store[i];
        r = QsoRecord{};
        r.serial = SerialText(i);
        char call[16];
        std::snprintf(call, sizeof call, "SP%u%c%c", i % 10, 'A' + i / 10 % 26, 'A' + i / 260 % 26);
        r.call = call;
        char exchange[16];
        std::snprintf(exchange, sizeof exchange, "%03u%c%c%u%u%c%c", i % 1000, 'J' + i % 2,
                      'N' + i / 2 % 2, i / 4 % 10, i / 40 % 10, 'A' + i % 24, 'A' + i / 24 % 24);
        r.exchange = exchange;
        r.band = "2  ";
        r.mode = i % 3 == 0 ? "F" : "C";
        logTable.records[i] = &r;
    }
    logTable.newIndex = static_cast<std::uint16_t>(Contacts);
    logTable.current = logTable.newIndex;
    programState.currentBand = 3;
}

void BM_RescoreHfLog(benchmark::State& state) {
    platform::test::TestPlatform pc;
    FillHfLog();
    for (auto _ : state) {
        RescoreLog();
        benchmark::DoNotOptimize(multiplierCount);
    }
    state.counters["multipliers"] = multiplierCount;
}
BENCHMARK(BM_RescoreHfLog)->Unit(benchmark::kMillisecond);

void BM_RescoreVhfLog(benchmark::State& state) {
    platform::test::TestPlatform pc;
    FillVhfLog();
    for (auto _ : state) {
        RescoreLog();
        benchmark::DoNotOptimize(multiplierCount);
    }
    state.counters["bigSquares"] = multiplierCount;
}
BENCHMARK(BM_RescoreVhfLog)->Unit(benchmark::kMillisecond);

// A new call: every earlier line is compared and none is shown.
void BM_CheckDuplicateNewCall(benchmark::State& state) {
    platform::test::TestPlatform pc;
    FillHfLog();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckDuplicate("SP9ZZZ", "80 ", "C"));
    }
}
BENCHMARK(BM_CheckDuplicateNewCall)->Unit(benchmark::kMicrosecond);

// A station worked before in both modes: its earlier lines are listed too.
void BM_CheckDuplicateRepeat(benchmark::State& state) {
    platform::test::TestPlatform pc;
    FillHfLog();
    const std::string call(logTable.Record(12).call.View());
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckDuplicate(call, "80 ", "C"));
    }
}
BENCHMARK(BM_CheckDuplicateRepeat)->Unit(benchmark::kMicrosecond);

// Loading: every record scored in file order, each checked against the ones before it.
void BM_ScoreLoadedHfLog(benchmark::State& state) {
    platform::test::TestPlatform pc;
    FillHfLog();
    for (auto _ : state) {
        ClearWorkedTable();
        for (unsigned i = 1; i < Contacts; ++i) {
            logTable.current = static_cast<std::uint16_t>(i);
            ScoreLoadedRecord(logTable.Record(i));
        }
        benchmark::DoNotOptimize(multiplierCount);
    }
}
BENCHMARK(BM_ScoreLoadedHfLog)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
