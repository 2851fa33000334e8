// Bytes the terminal front-end sends: for one changed cell, and for the whole page drawn anew.
// The display renders into a file with a fixed terminal type (xterm-256color); the counters
// give the bytes per flush.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/terminal/live/terminal_display.h"
#include "platform/process/reason.h"
#include "platform/terminal/text_page.h"

using namespace platform;
using namespace platform::live;

namespace {

long FileBytes(std::FILE* file) {
    std::fflush(file);
    struct stat info {};
    fstat(fileno(file), &info);
    return static_cast<long>(info.st_size);
}

// A page like the program's: text in several colours on every row.
void FillPage(int variant) {
    for (int i = 0; i < PageCells; ++i) {
        const int row = i / ScreenColumns;
        SetPageCell(i, {static_cast<std::uint8_t>('A' + (i + variant) % 26),
                        static_cast<std::uint8_t>(((row + variant) % 8) << 4 | (15 - row % 8))});
    }
}

struct BenchTerminal {
    BenchTerminal() {
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        out = std::tmpfile();
        in = std::fopen("/dev/null", "r");
        char reason[platform::ReasonSize] = "";
        if (!display.Start(out, in, "xterm-256color", SetUpLocale(), reason, sizeof reason)) {
            std::fprintf(stderr, "%s\n", reason);
            std::abort();
        }
    }
    ~BenchTerminal() {
        display.Stop();
        std::fclose(out);
        std::fclose(in);
    }
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    TerminalDisplay display;
};

void BM_OneChangedCell(benchmark::State& state) {
    FillPage(0);
    BenchTerminal terminal;
    terminal.display.Flush();
    long before = FileBytes(terminal.out);
    long bytes = 0;
    std::int64_t flushes = 0;
    std::uint8_t character = 'a';
    for (auto _ : state) {
        // A cell in the middle of a row, as the clock or a typed character changes one.
        SetPageCell(12 * ScreenColumns + 40, {character, 0x2F});
        character = character == 'z' ? 'a' : static_cast<std::uint8_t>(character + 1);
        terminal.display.Flush();
        ++flushes;
    }
    bytes = FileBytes(terminal.out) - before;
    state.counters["bytes_per_flush"] = static_cast<double>(bytes) / static_cast<double>(flushes);
}
BENCHMARK(BM_OneChangedCell);

void BM_WholePage(benchmark::State& state) {
    FillPage(0);
    BenchTerminal terminal;
    terminal.display.Flush();
    long before = FileBytes(terminal.out);
    std::int64_t flushes = 0;
    int variant = 1;
    for (auto _ : state) {
        FillPage(variant);
        variant = variant % 7 + 1;
        terminal.display.Flush();
        ++flushes;
    }
    const long bytes = FileBytes(terminal.out) - before;
    state.counters["bytes_per_flush"] = static_cast<double>(bytes) / static_cast<double>(flushes);
}
BENCHMARK(BM_WholePage);

void BM_NothingChanged(benchmark::State& state) {
    FillPage(0);
    BenchTerminal terminal;
    terminal.display.Flush();
    long before = FileBytes(terminal.out);
    std::int64_t flushes = 0;
    for (auto _ : state) {
        terminal.display.Flush();
        ++flushes;
    }
    const long bytes = FileBytes(terminal.out) - before;
    state.counters["bytes_per_flush"] = static_cast<double>(bytes) / static_cast<double>(flushes);
}
BENCHMARK(BM_NothingChanged);

} // namespace

BENCHMARK_MAIN();
