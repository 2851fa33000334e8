// Reads the log of the modem-line shim (PORT_SHIM_TIMES=1: "SECONDS.NANOS CALL dtr=D ...")
// and measures how far each change of DTR (an edge of the key) lies from where it should,
// the same three ways for every keyer, each counted from the message's first key-down:
//
//   - lateness: each edge's distance from its time in the keyer's ideal schedule;
//   - element length: each mark's and space's distance from its ideal length;
//   - fit: each edge's distance from a straight line fitted through (ideal, real) times,
//     which takes out a keyer's constant error of rate (rate_ppm says what it was).
//
// The ideal schedules:
//
//     keying_error program PERIOD_NS WPM TEXT LOG
//                      this program's rules: dot 300/WPM, dash 900/WPM, gaps round(200/WPM)
//                      engine ticks, key down for the element's ticks, up for the gap + 2
//                      between elements, the letter gap + 3 between letters and the gap + 2
//                      more for a word space; ten engine ticks in eleven timer ticks of
//                      PERIOD_NS (the phase of the eleventh is the one that fits best)
//     keying_error units UNIT_NS WORD TEXT LOG
//                      Morse units of UNIT_NS (dash 3, gaps 1 and 3 units, WORD units
//                      between words)
//
// Prints "edges=N expected_edges=N late_p50_us= late_p99_us= late_max_us= length_p99_us=
// fit_p99_us= fit_max_us= rate_ppm= duration_ms=" (duration_ms: the ideal message).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Edge {
    double ns = 0;
    bool down = false;
};

std::vector<Edge> ReadEdges(const char* path) {
    std::vector<Edge> edges;
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        std::perror(path);
        std::exit(1);
    }
    char line[256];
    int level = -1;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        long long seconds = 0;
        long nanos = 0;
        char call[32];
        int dtr = 0;
        if (std::sscanf(line, "%lld.%ld %31s dtr=%d", &seconds, &nanos, call, &dtr) != 4) {
            continue;
        }
        if (std::strcmp(call, "TIOCMGET") == 0) {
            continue;
        }
        if (dtr != level) {
            if (level >= 0) {
                edges.push_back({static_cast<double>(seconds) * 1e9 + static_cast<double>(nanos),
                                 dtr != 0});
            }
            level = dtr;
        }
    }
    std::fclose(f);
    // The lines dropped at the port's opening are no edges of the message.
    while (!edges.empty() && !edges.front().down) {
        edges.erase(edges.begin());
    }
    return edges;
}

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return std::nan("");
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

struct Measures {
    std::vector<double> lateNs;   // |edge - ideal|, from the first key-down
    std::vector<double> lengthNs; // |length - ideal length| of each mark and space
    std::vector<double> fitNs;    // |edge - fitted line|
    double ratePpm = 0;
};

// The measures of edges against ideal times (both from the first edge).
Measures Measure(const std::vector<Edge>& edges, const std::vector<double>& idealNs) {
    Measures m;
    const std::size_t n = std::min(edges.size(), idealNs.size());
    if (n == 0) {
        return m;
    }
    std::vector<double> real(n);
    for (std::size_t i = 0; i < n; ++i) {
        real[i] = edges[i].ns - edges.front().ns;
        m.lateNs.push_back(std::fabs(real[i] - (idealNs[i] - idealNs.front())));
        if (i > 0) {
            m.lengthNs.push_back(
                std::fabs((real[i] - real[i - 1]) - (idealNs[i] - idealNs[i - 1])));
        }
    }
    double meanX = 0;
    double meanY = 0;
    for (std::size_t i = 0; i < n; ++i) {
        meanX += idealNs[i] - idealNs.front();
        meanY += real[i];
    }
    meanX /= static_cast<double>(n);
    meanY /= static_cast<double>(n);
    double sxy = 0;
    double sxx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = idealNs[i] - idealNs.front() - meanX;
        sxy += x * (real[i] - meanY);
        sxx += x * x;
    }
    const double slope = sxx > 0 ? sxy / sxx : 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = idealNs[i] - idealNs.front();
        m.fitNs.push_back(std::fabs(real[i] - (meanY + slope * (x - meanX))));
    }
    m.ratePpm = (slope - 1.0) * 1e6;
    return m;
}

void Report(const Measures& m, std::size_t edges, std::size_t expected, double durationNs) {
    std::printf("edges=%zu expected_edges=%zu late_p50_us=%.1f late_p99_us=%.1f "
                "late_max_us=%.1f length_p99_us=%.1f fit_p99_us=%.1f fit_max_us=%.1f "
                "rate_ppm=%.0f duration_ms=%.0f\n",
                edges, expected, Quantile(m.lateNs, 0.5) / 1e3, Quantile(m.lateNs, 0.99) / 1e3,
                Quantile(m.lateNs, 1.0) / 1e3, Quantile(m.lengthNs, 0.99) / 1e3,
                Quantile(m.fitNs, 0.99) / 1e3, Quantile(m.fitNs, 1.0) / 1e3, m.ratePpm,
                durationNs / 1e6);
}

const std::map<char, std::string>& MorseCode() {
    static const std::map<char, std::string> code = {
        {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},
        {'F', "..-."},  {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},
        {'K', "-.-"},   {'L', ".-.."},  {'M', "--"},    {'N', "-."},    {'O', "---"},
        {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},   {'S', "..."},   {'T', "-"},
        {'U', "..-"},   {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},  {'Y', "-.--"},
        {'Z', "--.."},  {'0', "-----"}, {'1', ".----"}, {'2', "..---"}, {'3', "...--"},
        {'4', "....-"}, {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."},
        {'9', "----."}, {'/', "-..-."}, {'?', "..--.."}, {'=', "-...-"}};
    return code;
}

// The ideal edge times of a text, in units from its first key-down.
std::vector<double> IdealEdges(const std::string& text, double wordGap) {
    std::vector<double> times;
    double t = 0;
    bool first = true;
    bool wordEnded = false;
    for (char c : text) {
        if (c == ' ') {
            wordEnded = true;
            continue;
        }
        const auto found = MorseCode().find(c);
        if (found == MorseCode().end()) {
            continue;
        }
        if (!first) {
            t += wordEnded ? wordGap : 3; // from the end of the last element
        }
        wordEnded = false;
        for (std::size_t k = 0; k < found->second.size(); ++k) {
            if (k > 0) {
                t += 1;
            }
            times.push_back(t);
            t += found->second[k] == '-' ? 3 : 1;
            times.push_back(t);
        }
        first = false;
    }
    return times;
}

// The edges of a text by this program's rules, in engine ticks from its first key-down.
std::vector<long> ProgramEngineTicks(const std::string& text, int wpm) {
    const long dot = 300 / wpm;
    const long dash = 900 / wpm;
    const long gap = std::lround(200.0 / wpm);
    const long letter = dash;
    std::vector<long> ticks;
    long nextDown = 0; // where the next letter's first element keys down
    for (char c : text) {
        if (c == ' ') {
            nextDown += gap + 2;
            continue;
        }
        const auto found = MorseCode().find(static_cast<char>(std::toupper(c)));
        if (found == MorseCode().end()) {
            nextDown += 1; // a dropped character costs one tick
            continue;
        }
        long down = nextDown;
        long up = 0;
        for (char element : found->second) {
            ticks.push_back(down);
            up = down + (element == '-' ? dash : dot);
            ticks.push_back(up);
            down = up + gap + 2;
        }
        nextDown = up + letter + 3;
    }
    return ticks;
}

// Engine ticks to timer ticks: after every ten engine ticks the firmware takes one; phase is
// how many of its ten the first key-down's block had run before it (0..9).
double TimerTicks(long engineTick, int phase) {
    return static_cast<double>(engineTick + (engineTick + phase) / 10);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 6 && std::strcmp(argv[1], "program") == 0) {
        const double periodNs = std::atof(argv[2]);
        const int wpm = std::atoi(argv[3]);
        const std::vector<Edge> edges = ReadEdges(argv[5]);
        const std::vector<long> ticks = ProgramEngineTicks(argv[4], wpm > 0 ? wpm : 1);
        // The phase of the firmware's tick is not in the log: the one whose schedule the
        // edges fit best is taken.
        Measures best;
        std::vector<double> bestIdeal;
        for (int phase = 0; phase < 10; ++phase) {
            std::vector<double> ideal;
            for (long t : ticks) {
                ideal.push_back(TimerTicks(t, phase) * periodNs);
            }
            const Measures m = Measure(edges, ideal);
            if (bestIdeal.empty() || Quantile(m.lateNs, 1.0) < Quantile(best.lateNs, 1.0)) {
                best = m;
                bestIdeal = ideal;
            }
        }
        Report(best, edges.size(), ticks.size(), bestIdeal.empty() ? 0 : bestIdeal.back());
        return 0;
    }
    if (argc >= 6 && std::strcmp(argv[1], "units") == 0) {
        const double unitNs = std::atof(argv[2]);
        const std::vector<Edge> edges = ReadEdges(argv[5]);
        std::vector<double> ideal;
        for (double units : IdealEdges(argv[4], std::atof(argv[3]))) {
            ideal.push_back(units * unitNs);
        }
        Report(Measure(edges, ideal), edges.size(), ideal.size(),
               ideal.empty() ? 0 : ideal.back());
        return 0;
    }
    std::fprintf(stderr, "usage: %s program PERIOD_NS WPM TEXT LOG | units UNIT_NS WORD TEXT LOG\n",
                 argv[0]);
    return 2;
}
