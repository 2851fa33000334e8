// Runs a program in a pseudo-terminal of 80x25 and measures it as a user's terminal sees it:
// how long until its output settles, how many bytes each input costs, the CPU time and the
// wake-ups of all its threads while it idles, and its peak memory. The steps are given on
// the command line and each prints one line "label key=value ...":
//
//     pty_probe [--dir DIR] [--term NAME] STEP... -- PROGRAM ARG...
//
// Steps:
//     settle:LABEL              wait until the output has been quiet for 150 ms; prints
//                               bytes= and ms= (from the step's start, or from the start of
//                               the program for the first step, to the last byte)
//     send:LABEL:TEXT           write TEXT (\e, \r, \n, \t, \\ and \xHH understood), then as
//                               settle
//     repeat:LABEL:N:TEXT       send TEXT N times, each settling; prints the median and the
//                               largest byte count
//     winch:LABEL               tell the program its terminal changed size (SIGWINCH; the
//                               size stays), as settle: a whole-page redraw
//     idle:LABEL:SECONDS        read the output for that long; prints the CPU time (ms and
//                               percent of one core), the wake-ups (context switches of all
//                               threads) a second, and the bytes written
//     wait:SECONDS              read the output for that long, printing nothing
//     sh:COMMAND                run COMMAND with bash (reading the output meanwhile is not
//                               needed for short commands), printing nothing
//     term:LABEL                SIGTERM, wait for the end; prints the exit status and the
//                               peak resident set (maxrss_kb=)
//
// PTY_PROBE_DUMP=FILE writes every byte of the program's output to FILE.
// "{PTY2}" in an argument of the program is replaced by the path of a second pseudo-terminal
// the probe holds open (a keying port for a modem-line shim).

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SettleQuietMs = 150;
constexpr int SettleLimitMs = 15'000;

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Session {
    pid_t pid = -1;
    int master = -1;
    std::int64_t startNs = 0;
    std::int64_t lastByteNs = 0;
    std::uint64_t bytes = 0; // all output so far
    bool ended = false;
    FILE* dump = nullptr; // every byte of output, with PTY_PROBE_DUMP=FILE
};

// Reads what is there, waiting at most timeoutMs; false once the terminal is gone.
bool Pump(Session& s, int timeoutMs) {
    pollfd fd{s.master, POLLIN, 0};
    const int ready = poll(&fd, 1, timeoutMs);
    if (ready <= 0) {
        return true;
    }
    char buffer[65536];
    const ssize_t got = read(s.master, buffer, sizeof buffer);
    if (got > 0) {
        if (s.dump != nullptr) {
            std::fwrite(buffer, 1, static_cast<std::size_t>(got), s.dump);
            std::fflush(s.dump);
        }
        s.bytes += static_cast<std::uint64_t>(got);
        s.lastByteNs = NowNs();
        return true;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return true;
    }
    s.ended = true;
    return false;
}

void ReadFor(Session& s, std::int64_t ns) {
    const std::int64_t until = NowNs() + ns;
    while (!s.ended) {
        const std::int64_t left = until - NowNs();
        if (left <= 0) {
            break;
        }
        Pump(s, static_cast<int>(left / 1'000'000 + 1));
    }
}

// Waits for a quiet spell; the bytes and the time to the last byte from fromNs.
void Settle(Session& s, std::int64_t fromNs, std::uint64_t fromBytes, std::uint64_t& bytes,
            double& ms) {
    const std::int64_t limit = NowNs() + std::int64_t{SettleLimitMs} * 1'000'000;
    std::int64_t quietSince = NowNs();
    std::uint64_t seen = s.bytes;
    while (!s.ended && NowNs() < limit) {
        Pump(s, 10);
        if (s.bytes != seen) {
            seen = s.bytes;
            quietSince = NowNs();
        } else if (NowNs() - quietSince >= std::int64_t{SettleQuietMs} * 1'000'000) {
            break;
        }
    }
    bytes = s.bytes - fromBytes;
    ms = s.lastByteNs > fromNs ? static_cast<double>(s.lastByteNs - fromNs) / 1e6 : 0.0;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        switch (c) {
        case 'e': out += '\033'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'x':
            if (i + 2 < text.size() + 1) {
                out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            }
            break;
        default: out += c; break;
        }
    }
    return out;
}

void Send(Session& s, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(s.master, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return;
        }
        done += static_cast<std::size_t>(put);
    }
}

// The CPU time in ns and the context switches of every thread of the process.
struct ThreadTotals {
    std::uint64_t cpuNs = 0;
    std::uint64_t switches = 0;
    int threads = 0;
};

ThreadTotals ReadTotals(pid_t pid) {
    ThreadTotals totals;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (dir == nullptr) {
        return totals;
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string base = taskDir + "/" + entry->d_name;
        if (FILE* f = std::fopen((base + "/schedstat").c_str(), "r")) {
            unsigned long long runNs = 0;
            if (std::fscanf(f, "%llu", &runNs) == 1) {
                totals.cpuNs += runNs;
            }
            std::fclose(f);
        }
        if (FILE* f = std::fopen((base + "/status").c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f) != nullptr) {
                unsigned long long value = 0;
                if (std::sscanf(line, "voluntary_ctxt_switches: %llu", &value) == 1 ||
                    std::sscanf(line, "nonvoluntary_ctxt_switches: %llu", &value) == 1) {
                    totals.switches += value;
                }
            }
            std::fclose(f);
        }
        ++totals.threads;
    }
    closedir(dir);
    return totals;
}

std::vector<std::string> Split(const std::string& text, char by, std::size_t parts) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (out.size() + 1 < parts) {
        const std::size_t at = text.find(by, from);
        if (at == std::string::npos) {
            break;
        }
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(text.substr(from));
    return out;
}

int Usage(const char* self) {
    std::fprintf(stderr, "usage: %s [--dir DIR] [--term NAME] STEP... -- PROGRAM ARG...\n", self);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = ".";
    std::string term = "xterm-256color";
    std::vector<std::string> steps;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--term" && i + 1 < argc) {
            term = argv[++i];
        } else {
            steps.push_back(arg);
        }
    }
    if (i >= argc) {
        return Usage(argv[0]);
    }

    // The second terminal, held open for the whole run.
    int port = posix_openpt(O_RDWR | O_NOCTTY);
    std::string portPath;
    if (port >= 0 && grantpt(port) == 0 && unlockpt(port) == 0) {
        portPath = ptsname(port);
    }
    std::vector<std::string> args;
    for (int k = i; k < argc; ++k) {
        std::string arg = argv[k];
        if (const std::size_t at = arg.find("{PTY2}"); at != std::string::npos) {
            arg.replace(at, 6, portPath);
        }
        args.push_back(arg);
    }

    Session s;
    if (const char* dumpPath = std::getenv("PTY_PROBE_DUMP")) {
        s.dump = std::fopen(dumpPath, "wb");
    }
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    s.startNs = NowNs();
    s.pid = forkpty(&s.master, nullptr, nullptr, &size);
    if (s.pid < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (s.pid == 0) {
        if (chdir(dir.c_str()) != 0) {
            std::perror("chdir");
            _exit(127);
        }
        setenv("TERM", term.c_str(), 1);
        std::vector<char*> childArgs;
        for (std::string& arg : args) {
            childArgs.push_back(arg.data());
        }
        childArgs.push_back(nullptr);
        execvp(childArgs[0], childArgs.data());
        std::perror("exec");
        _exit(127);
    }

    bool first = true;
    for (const std::string& step : steps) {
        const std::vector<std::string> part = Split(step, ':', 4);
        const std::string& kind = part[0];
        const std::string label = part.size() > 1 ? part[1] : kind;
        if (kind == "settle" || kind == "send" || kind == "winch") {
            const std::int64_t fromNs = first ? s.startNs : NowNs();
            const std::uint64_t fromBytes = s.bytes;
            if (kind == "send" && part.size() > 2) {
                Send(s, Unescape(step.substr(kind.size() + label.size() + 2)));
            } else if (kind == "winch") {
                ioctl(s.master, TIOCSWINSZ, &size);
                kill(s.pid, SIGWINCH);
            }
            std::uint64_t bytes = 0;
            double ms = 0;
            Settle(s, fromNs, fromBytes, bytes, ms);
            std::printf("%s bytes=%llu ms=%.2f\n", label.c_str(),
                        static_cast<unsigned long long>(bytes), ms);
        } else if (kind == "repeat" && part.size() > 3) {
            const int times = std::max(1, std::atoi(part[2].c_str()));
            const std::string text = Unescape(part[3]);
            std::vector<std::uint64_t> counts;
            for (int n = 0; n < times; ++n) {
                const std::uint64_t fromBytes = s.bytes;
                Send(s, text);
                std::uint64_t bytes = 0;
                double ms = 0;
                Settle(s, NowNs(), fromBytes, bytes, ms);
                counts.push_back(bytes);
            }
            std::vector<std::uint64_t> sorted = counts;
            std::sort(sorted.begin(), sorted.end());
            std::printf("%s median_bytes=%llu max_bytes=%llu min_bytes=%llu n=%d\n", label.c_str(),
                        static_cast<unsigned long long>(sorted[sorted.size() / 2]),
                        static_cast<unsigned long long>(sorted.back()),
                        static_cast<unsigned long long>(sorted.front()), times);
        } else if (kind == "idle" && part.size() > 2) {
            const double seconds = std::atof(part[2].c_str());
            const ThreadTotals before = ReadTotals(s.pid);
            const std::uint64_t fromBytes = s.bytes;
            const std::int64_t fromNs = NowNs();
            ReadFor(s, static_cast<std::int64_t>(seconds * 1e9));
            const ThreadTotals after = ReadTotals(s.pid);
            const double elapsed = static_cast<double>(NowNs() - fromNs) / 1e9;
            const double cpuMs = static_cast<double>(after.cpuNs - before.cpuNs) / 1e6;
            std::printf("%s seconds=%.1f cpu_ms=%.2f cpu_percent=%.4f wakeups_per_s=%.2f "
                        "bytes_per_s=%.1f threads=%d\n",
                        label.c_str(), elapsed, cpuMs, cpuMs / 10.0 / elapsed,
                        static_cast<double>(after.switches - before.switches) / elapsed,
                        static_cast<double>(s.bytes - fromBytes) / elapsed, after.threads);
        } else if (kind == "sh" && step.size() > 3) {
            const std::string command = step.substr(3);
            const pid_t child = fork();
            if (child == 0) {
                execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            while (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {
                Pump(s, 5);
            }
        } else if (kind == "wait" && part.size() > 1) {
            ReadFor(s, static_cast<std::int64_t>(std::atof(part[1].c_str()) * 1e9));
        } else if (kind == "term") {
            kill(s.pid, SIGTERM);
            int status = 0;
            rusage usage{};
            while (!s.ended) {
                if (wait4(s.pid, &status, WNOHANG, &usage) == s.pid) {
                    s.pid = -1;
                    break;
                }
                Pump(s, 10);
            }
            if (s.pid > 0) {
                wait4(s.pid, &status, 0, &usage);
                s.pid = -1;
            }
            std::printf("%s exit=%d maxrss_kb=%ld\n", label.c_str(),
                        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                        usage.ru_maxrss);
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return Usage(argv[0]);
        }
        first = false;
        std::fflush(stdout);
    }
    if (s.pid > 0) {
        kill(s.pid, SIGTERM);
        waitpid(s.pid, nullptr, 0);
    }
    if (port >= 0) {
        close(port);
    }
    return 0;
}
