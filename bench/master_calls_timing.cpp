// The check list with a master call file of 50,000 calls: the time LoadMasterCalls takes to
// read the file at the start, and the time of one keystroke's check list (ShowCheckList over
// a log of 2000 contacts, a callsign database of 3000 lines and the master file), as the
// operator waits for it after each character of a call. Run by bench/run.sh; prints
//   load runs=N median_ms=... max_ms=... calls=...
//   keystroke lookups=N p50_us=... p99_us=... max_us=...

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/process/reason.h"
#include "platform/test/test_platform.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "scoring/call_database.h"
#include "scoring/check_list.h"
#include "scoring/master_calls.h"

namespace {

constexpr int MasterCalls = 50'000;
constexpr int LoadRuns = 20;
constexpr int TypedCalls = 2000;

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Calls of the shape contest logs hold: a prefix, a digit, one to three letters, now and
// then a portable suffix; each once.
std::vector<std::string> MakeCalls(int count, std::mt19937& random) {
    const char* prefixes[] = {"SP", "SQ", "SO", "SN", "DL", "DK", "OK", "OM", "HA", "YO",
                              "LZ", "UA", "UR", "LY", "YL", "ES", "OH", "SM", "LA", "OZ",
                              "G",  "M",  "F",  "I",  "EA", "CT", "ON", "PA", "K",  "W",
                              "N",  "VE", "JA", "VK", "ZL", "PY", "LU", "9A", "S5", "E7"};
    std::uniform_int_distribution<int> prefix(0, std::size(prefixes) - 1);
    std::uniform_int_distribution<int> digit(0, 9), letters(1, 3), letter(0, 25), portable(0, 30);
    std::vector<std::string> calls;
    while (static_cast<int>(calls.size()) < count * 3 / 2) {
        std::string call = prefixes[prefix(random)];
        call += static_cast<char>('0' + digit(random));
        for (int n = letters(random); n > 0; --n) {
            call += static_cast<char>('A' + letter(random));
        }
        if (portable(random) == 0) {
            call += "/P";
        }
        calls.push_back(call);
    }
    std::sort(calls.begin(), calls.end());
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    std::shuffle(calls.begin(), calls.end(), random);
    calls.resize(static_cast<std::size_t>(std::min<int>(count, static_cast<int>(calls.size()))));
    return calls;
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

} // namespace

int main() {
    platform::test::TestPlatform pc;
    ResetProgram();
    std::mt19937 random(2026);
    const std::vector<std::string> calls = MakeCalls(MasterCalls, random);
    std::string file = "# master calls for the benchmark\r\n";
    for (const std::string& call : calls) {
        file += call + "\r\n";
    }
    pc.files.WriteFile("MASTER.SCP", file);

    char reason[platform::ReasonSize];
    std::vector<double> loads;
    for (int run = 0; run < LoadRuns; ++run) {
        const auto start = Clock::now();
        if (!LoadMasterCalls("MASTER.SCP", reason, sizeof reason)) {
            std::fprintf(stderr, "master_calls_timing: %s\n", reason);
            return 1;
        }
        loads.push_back(Micros(Clock::now() - start) / 1000.0);
    }
    std::printf("load runs=%d median_ms=%.2f max_ms=%.2f calls=%zu\n", LoadRuns,
                Percentile(loads, 0.5), *std::max_element(loads.begin(), loads.end()),
                MasterCallCount());

    // A full log and a full database, of calls of the master file and others.
    programState.contestName = "BENCH";
    AllocateLog();
    const std::vector<std::string> others = MakeCalls(MaxLogRecords + MaxDatabaseLines, random);
    for (unsigned i = 1; i < MaxLogRecords; ++i) {
        QsoRecord& record = logTable.Record(i);
        record.call = (i % 2 == 0 ? calls[i] : others[i]).substr(0, 14);
        record.band = "80 ";
        record.mode = "C";
    }
    logTable.newIndex = MaxLogRecords;
    logTable.current = MaxLogRecords;
    AllocateCallDatabase();
    for (std::uint16_t i = 0; i < MaxDatabaseLines; ++i) {
        std::string line = others[MaxLogRecords + i].substr(0, 14);
        line.resize(14, ' ');
        callDatabase.lines[i] = line + "GD";
    }
    callDatabase.lineCount = MaxDatabaseLines;
    programState.databaseUse = true;

    // Each call typed character by character from its third: one check list a keystroke.
    std::vector<double> keystrokes;
    for (int n = 0; n < TypedCalls; ++n) {
        const std::string& call = calls[static_cast<std::size_t>(n) * 7 % calls.size()];
        for (std::size_t length = 3; length <= call.size(); ++length) {
            const LenStr<14> typed(std::string_view(call).substr(0, length));
            const auto start = Clock::now();
            ShowCheckList(typed);
            keystrokes.push_back(Micros(Clock::now() - start));
        }
    }
    std::printf("keystroke lookups=%zu p50_us=%.1f p99_us=%.1f max_us=%.1f\n", keystrokes.size(),
                Percentile(keystrokes, 0.5), Percentile(keystrokes, 0.99),
                *std::max_element(keystrokes.begin(), keystrokes.end()));
    return 0;
}
