// The post-contest summary of a full log: reading the county file, the parameter file and
// 2000 contacts, scoring them, and writing the page, as `talmir --summary` does. The counter
// page_bytes is the size of the page written; the misdated log (every contact a week after
// the one before, and all of them the same station) is the largest page a log can give.

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/test/test_platform.h"
#include "core/log_table.h"
#include "core/qso_record.h"
#include "reports/summary_run.h"

namespace {

std::string CountyFile() {
    std::string file = "[MNOZNIKI]\r\n";
    for (int n = 0; n < 80; ++n) {
        file += {static_cast<char>('A' + n / 26), static_cast<char>('A' + n % 26)};
        file += " County\r\n";
    }
    return file + "[ZNAKISPEC]\r\nSN0AAA        3\r\n";
}

std::string ParamFile(const char* category, const char* locator) {
    std::string text = "SP9TAL\r\nKZ\r\nJAN\r\nHOME\r\nFIELD\r\n";
    text += std::string(category) + "\r\n1016\r\n" + locator + "\r\n";
    for (int i = 1; i <= 10; ++i) {
        text += "MSG\r\n";
    }
    return text + "262000\r\nFALSE\r\n";
}

enum class Dates { TwoDays, WeeksApart };

// 2000 contacts over two days, one in fifty a repeat; HF with counties and serials, 2 m with
// locators around the station. Weeks apart: each contact a week after the one before, from
// 2000 on, all of them the same call.
std::string FullLog(bool vhf, Dates dates = Dates::TwoDays) {
    std::string log;
    for (unsigned i = 1; i <= MaxLogRecords; ++i) {
        QsoRecord r{};
        r.serial = SerialText(i);
        const unsigned minute = i * 2;
        char text[16];
        std::snprintf(text, sizeof text, "%02u1126", 21 + minute / 1440);
        r.date = text;
        std::snprintf(text, sizeof text, "%02u%02u", minute / 60 % 24, minute % 60);
        r.time = text;
        const unsigned station = i % 50 == 0 ? i - 7 : i;
        std::snprintf(text, sizeof text, "SP%uA%c%c", station % 10, 'A' + station / 26 % 26,
                      'A' + station % 26);
        r.call = text;
        if (dates == Dates::WeeksApart) {
            const unsigned day = i * 7;
            std::snprintf(text, sizeof text, "%02u%02u%02u", 1 + day % 28, 1 + day / 28 % 12,
                          day / 336 % 100);
            r.date = text;
            r.call = "SP1ABCDEFGHIJK";
        }
        if (vhf) {
            r.band = "2  ";
            std::snprintf(text, sizeof text, "%03uK%c%u%uAA", i % 1000, 'N' + i % 3, i % 10,
                          i / 10 % 10);
            r.exchange = text;
            r.mode = "F";
        } else {
            r.band = i % 3 == 0 ? "40 " : "80 ";
            r.exchange = std::string{static_cast<char>('A' + i % 80 / 26),
                                     static_cast<char>('A' + i % 80 % 26)};
            r.mode = i % 2 == 0 ? "C" : "S";
        }
        r.rstSent = "59 ";
        r.rstReceived = "59 ";
        log.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return log;
}

void Summary(benchmark::State& state, bool vhf, Dates dates = Dates::TwoDays) {
    platform::test::TestPlatform pc;
    pc.files.WriteFile("POWIATY.DAT", CountyFile());
    pc.files.WriteFile("FULL.PAR", vhf ? ParamFile("UKF", "JO90AB") : ParamFile("KF NADMOR", "JO90AB"));
    pc.files.WriteFile("FULL.LOG", FullLog(vhf, dates));
    pc.program.SetArguments({"FULL"});
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunSummary());
    }
    state.counters["page_bytes"] = static_cast<double>(pc.files.ReadFile("FULL.HTML").size());
}

void BM_SummaryOfAFullHfLog(benchmark::State& state) { Summary(state, false); }
void BM_SummaryOfAFull2mLog(benchmark::State& state) { Summary(state, true); }
void BM_SummaryOfAFullMisdatedHfLog(benchmark::State& state) {
    Summary(state, false, Dates::WeeksApart);
}
void BM_SummaryOfAFullMisdated2mLog(benchmark::State& state) {
    Summary(state, true, Dates::WeeksApart);
}

} // namespace

BENCHMARK(BM_SummaryOfAFullHfLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryOfAFull2mLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryOfAFullMisdatedHfLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryOfAFullMisdated2mLog)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
