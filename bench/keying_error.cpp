// Reads the log of the modem-line shim (PORT_SHIM_TIMES=1: "SECONDS.NANOS CALL dtr=D ...")
// and measures how far each change of DTR (an edge of the key) lies from where it should:
//
//     keying_error grid PERIOD_NS LOG       edges on a grid of ticks PERIOD_NS apart: each
//                                           edge's lateness after the grid point before it,
//                                           the grid's phase set by the least late edge
//     keying_error units UNIT_NS WORD TEXT LOG
//                                           edges of TEXT sent in Morse with the unit (dot)
//                                           UNIT_NS: each edge's distance from its ideal
//                                           time (dash 3, gaps 1 and 3 units, WORD units
//                                           between words) counted from the message's first
//                                           key-down
//
// Prints "edges=N p50_us= p99_us= max_us=" (and the decoded text for units).

#include <algorithm>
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

void Report(std::vector<double> errorsNs, const std::string& extra) {
    if (errorsNs.empty()) {
        std::printf("edges=0 p50_us=nan p99_us=nan max_us=nan%s\n", extra.c_str());
        return;
    }
    std::sort(errorsNs.begin(), errorsNs.end());
    const auto at = [&](double q) {
        const auto index = static_cast<std::size_t>(q * static_cast<double>(errorsNs.size() - 1));
        return errorsNs[index] / 1e3;
    };
    std::printf("edges=%zu p50_us=%.1f p99_us=%.1f max_us=%.1f%s\n", errorsNs.size(), at(0.5),
                at(0.99), errorsNs.back() / 1e3, extra.c_str());
}

// Phases on the circle of one period; the grid point lies at the start of the cluster of
// phases, after the largest empty arc.
std::vector<double> GridLateness(const std::vector<Edge>& edges, double periodNs) {
    std::vector<double> phases;
    for (const Edge& e : edges) {
        phases.push_back(std::fmod(e.ns - edges.front().ns, periodNs));
    }
    std::vector<double> sorted = phases;
    std::sort(sorted.begin(), sorted.end());
    double gridPhase = sorted.front();
    double widest = sorted.front() + periodNs - sorted.back();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i] - sorted[i - 1] > widest) {
            widest = sorted[i] - sorted[i - 1];
            gridPhase = sorted[i];
        }
    }
    std::vector<double> lateness;
    for (double phase : phases) {
        lateness.push_back(std::fmod(phase - gridPhase + periodNs, periodNs));
    }
    return lateness;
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

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "grid") == 0) {
        const std::vector<Edge> edges = ReadEdges(argv[3]);
        Report(edges.empty() ? std::vector<double>{} : GridLateness(edges, std::atof(argv[2])), "");
        return 0;
    }
    if (argc >= 6 && std::strcmp(argv[1], "units") == 0) {
        const double unitNs = std::atof(argv[2]);
        const std::vector<Edge> edges = ReadEdges(argv[5]);
        const std::vector<double> ideal = IdealEdges(argv[4], std::atof(argv[3]));
        std::vector<double> errors;
        for (std::size_t i = 0; i < edges.size() && i < ideal.size(); ++i) {
            errors.push_back(std::fabs(edges[i].ns - edges.front().ns - ideal[i] * unitNs));
        }
        char extra[64];
        std::snprintf(extra, sizeof extra, " expected_edges=%zu", ideal.size());
        Report(errors, extra);
        return 0;
    }
    std::fprintf(stderr, "usage: %s grid PERIOD_NS LOG | units UNIT_NS WORD TEXT LOG\n", argv[0]);
    return 2;
}
