// The band map's costs in the foreground: a redraw of a map of 500 entries (each spot that
// arrives while the map is shown, and every move of the radio, redraws it), and a spot put on
// a map of 500 entries beside a full log of 2000 contacts and a full callsign database (its
// status is worked out from both).

#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bandmap/band_map.h"
#include "bandmap/band_map_window.h"
#include "console/platform/test/test_platform.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "scoring/call_database.h"

namespace {

constexpr int Entries = 500;
constexpr std::int64_t Now = 1'798'200'000;

std::vector<QsoRecord>& Store() {
    static std::vector<QsoRecord> store(MaxLogRecords + 1);
    return store;
}

void Call(int n, char* text, std::size_t size) { std::snprintf(text, size, "SP%dB%04d", n % 10, n); }

// A full log and database, and a map of 500 entries on 80 m.
void FillAll(platform::test::TestPlatform& pc) {
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        logTable.records[i] = nullptr;
    }
    logTable.capacity = 0;
    ResetProgram();
    pc.clock.SetUtcMicros(Now * 1'000'000);
    programState.contestName = "BENCH";
    programState.currentBand = 1;
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        QsoRecord& record = Store()[i];
        char call[16];
        std::snprintf(call, sizeof call, "SQ%uL%04u", i % 10, i);
        record.call = call;
        record.band = "80 ";
        record.mode = "C";
        record.exchange = "GD";
        logTable.records[i] = &record;
    }
    logTable.newIndex = MaxLogRecords;
    logTable.current = logTable.newIndex;
    static std::vector<LenStr<21>> lines(MaxDatabaseLines);
    for (std::uint16_t i = 0; i < MaxDatabaseLines; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "SN%uD%04u      KR", i % 10, static_cast<unsigned>(i));
        lines[i] = line;
    }
    callDatabase.lines = lines.data();
    callDatabase.lineCount = MaxDatabaseLines;
    for (int i = 0; i < Entries; ++i) {
        char call[16];
        Call(i, call, sizeof call);
        AddToBandMap(call, 3'500'000 + i * 500, 2, Now - i, SpotSource::Cluster);
    }
}

void BM_RedrawOfA500EntryBandMap(benchmark::State& state) {
    platform::test::TestPlatform pc;
    FillAll(pc);
    ShowBandMap();
    for (auto _ : state) {
        DrawBandMap();
    }
    state.counters["entries"] = bandMap.count;
    HideBandMap();
    callDatabase.lines = nullptr;
    callDatabase.lineCount = 0;
}

void BM_SpotOnA500EntryMapBesideAFullLog(benchmark::State& state) {
    platform::test::TestPlatform pc;
    FillAll(pc);
    int n = 0;
    for (auto _ : state) {
        char call[16];
        Call(n % Entries, call, sizeof call);
        AddToBandMap(call, 3'500'000 + (n * 700) % 300'000, 2, Now, SpotSource::Cluster);
        ++n;
    }
    callDatabase.lines = nullptr;
    callDatabase.lineCount = 0;
}

} // namespace

BENCHMARK(BM_RedrawOfA500EntryBandMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpotOnA500EntryMapBesideAFullLog)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
