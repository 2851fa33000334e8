// The key-to-screen time of the live program while a DX cluster node sends a burst of spot
// lines, against the same without it. The program runs in a pseudo-terminal of 80x25 with
// --cluster pointed at this tool, which is the node: it answers the login and, when told,
// writes the burst from a thread of its own while the keys go on. Each key ('A', then
// Backspace, and so on in the call field) is written when the screen has been quiet for a
// while, and its time is the one until the first byte of output after it. Prints
//   quiet keys=N p50_us= p99_us= max_us= program_cpu_ms=
//   burst keys=N p50_us= p99_us= max_us= lines= send_ms= program_cpu_ms= first100_p99_us=
//         first100_max_us=
//   map entries=N
// (program_cpu_ms: the program's CPU time over the phase, which shows the burst was taken
// while the keys were timed).
//
//     spot_burst_echo DIR LINES KEYS -- PROGRAM ARG...   ("{PORT}" in an argument: the port)

#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Terminal {
    pid_t pid = -1;
    int master = -1;
    std::int64_t lastByteNs = 0;
    std::string seen; // the output since the last WaitFor found its text
};

// Reads what there is within timeoutMs; the time of the first byte read, or 0.
std::int64_t Pump(Terminal& t, int timeoutMs) {
    pollfd fd{t.master, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) {
        return 0;
    }
    const std::int64_t at = NowNs();
    char buffer[65536];
    const ssize_t got = read(t.master, buffer, sizeof buffer);
    if (got <= 0) {
        return 0;
    }
    t.lastByteNs = at;
    t.seen.append(buffer, static_cast<std::size_t>(got));
    if (t.seen.size() > (1u << 20)) {
        t.seen.erase(0, t.seen.size() - 4096);
    }
    static FILE* dump = std::getenv("SPOT_BURST_DUMP") != nullptr ? std::fopen(std::getenv("SPOT_BURST_DUMP"), "wb") : nullptr;
    if (dump != nullptr) {
        std::fwrite(buffer, 1, static_cast<std::size_t>(got), dump);
        std::fflush(dump);
    }
    return at;
}

void Settle(Terminal& t, int quietMs, int limitMs) {
    const std::int64_t limit = NowNs() + std::int64_t{limitMs} * 1'000'000;
    while (NowNs() < limit) {
        Pump(t, 5);
        if (NowNs() - t.lastByteNs > std::int64_t{quietMs} * 1'000'000) {
            return;
        }
    }
}

// Reads until the output shows the text (up to limitMs); false when it never does.
bool WaitFor(Terminal& t, const char* text, int limitMs) {
    const std::int64_t limit = NowNs() + std::int64_t{limitMs} * 1'000'000;
    while (NowNs() < limit) {
        const std::size_t at = t.seen.find(text);
        if (at != std::string::npos) {
            t.seen.erase(0, at + std::strlen(text));
            return true;
        }
        Pump(t, 10);
    }
    return false;
}

// One key, and the microseconds until the program's first output after it.
double Key(Terminal& t, char key) {
    const std::int64_t sent = NowNs();
    if (write(t.master, &key, 1) != 1) {
        return -1;
    }
    for (;;) {
        const std::int64_t at = Pump(t, 1000);
        if (at != 0) {
            return static_cast<double>(at - sent) / 1000.0;
        }
        if (NowNs() - sent > 2'000'000'000) {
            return -1;
        }
    }
}

std::string Line(int n) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "DX de SP9ABC:     %4d.%d  SP%dB%04d     CQ TEST           1234Z\r\n",
                  3500 + n % 300, n % 10, n % 10, n % 10000);
    return line;
}

void SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

// The CPU time of a process so far, user and system, in milliseconds.
double CpuMs(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        return 0;
    }
    char text[1024] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[n] = 0;
    const char* after = std::strrchr(text, ')');
    unsigned long user = 0, system = 0;
    if (after == nullptr ||
        std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) {
        return 0;
    }
    return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void Report(const char* label, std::vector<double> times, const std::string& extra) {
    std::sort(times.begin(), times.end());
    auto at = [&](double q) {
        return times.empty() ? 0.0 : times[std::min(times.size() - 1, static_cast<std::size_t>(q * static_cast<double>(times.size())))];
    };
    std::printf("%s keys=%zu p50_us=%.0f p99_us=%.0f max_us=%.0f%s\n", label, times.size(), at(0.5),
                at(0.99), times.empty() ? 0.0 : times.back(), extra.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
        std::fprintf(stderr, "usage: %s DIR LINES KEYS -- PROGRAM ARG...\n", argv[0]);
        return 2;
    }
    const char* dir = argv[1];
    const int lines = std::atoi(argv[2]);
    const int keys = std::atoi(argv[3]);

    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(server, 1) != 0) {
        std::perror("listen");
        return 1;
    }
    socklen_t length = sizeof address;
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port));

    std::vector<std::string> args;
    for (int i = 5; i < argc; ++i) {
        std::string arg = argv[i];
        const std::size_t at = arg.find("{PORT}");
        if (at != std::string::npos) {
            arg.replace(at, 6, port);
        }
        args.push_back(arg);
    }
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    Terminal t;
    t.pid = forkpty(&t.master, nullptr, nullptr, &size);
    if (t.pid == 0) {
        if (chdir(dir) != 0) {
            _exit(126);
        }
        setenv("TERM", "xterm", 1);
        std::vector<char*> execArgs;
        for (std::string& arg : args) {
            execArgs.push_back(arg.data());
        }
        execArgs.push_back(nullptr);
        execvp(execArgs[0], execArgs.data());
        _exit(127);
    }
    // The node: the login, then the greeting.
    pollfd waiting{server, POLLIN, 0};
    while (poll(&waiting, 1, 10) == 0) {
        Pump(t, 0);
    }
    const int node = accept(server, nullptr, nullptr);
    SendAll(node, "login: ");
    // Past the help pages and the time dialog (the program takes the login meanwhile).
    const char esc = '\033';
    if (!WaitFor(t, "P O M O C", 15'000)) {
        std::fprintf(stderr, "the help pages never showed\n");
        return 1;
    }
    Settle(t, 100, 5'000);
    [[maybe_unused]] ssize_t w = write(t.master, &esc, 1);
    if (!WaitFor(t, "CZAS OK?", 15'000)) {
        std::fprintf(stderr, "the time dialog never showed\n");
        return 1;
    }
    Settle(t, 100, 5'000);
    w = write(t.master, &esc, 1);
    Settle(t, 300, 5'000);
    char call[32] = {};
    [[maybe_unused]] const ssize_t got = recv(node, call, sizeof call - 1, MSG_DONTWAIT);
    SendAll(node, "Hello, this is the benchmark node\r\n");
    Settle(t, 300, 5'000);

    std::vector<double> quiet;
    const double quietCpu = CpuMs(t.pid);
    for (int i = 0; i < keys; ++i) {
        quiet.push_back(Key(t, i % 2 == 0 ? 'A' : '\x7f'));
        const std::int64_t until = NowNs() + 2'000'000;
        while (NowNs() < until) {
            Pump(t, 1);
        }
    }
    char quietExtra[64];
    std::snprintf(quietExtra, sizeof quietExtra, " program_cpu_ms=%.0f", CpuMs(t.pid) - quietCpu);
    Report("quiet", quiet, quietExtra);

    std::string burst;
    for (int i = 0; i < lines; ++i) {
        burst += Line(i);
    }
    std::atomic<bool> sent{false};
    const std::int64_t burstStart = NowNs();
    std::int64_t burstEnd = 0;
    std::thread writer([&] {
        SendAll(node, burst);
        burstEnd = NowNs();
        sent = true;
    });
    std::vector<double> during;
    const double burstCpu = CpuMs(t.pid);
    int k = 0;
    // Keys all through the burst, and as many again after the node's last byte (the program
    // may still be taking what TCP held), at least the count of the quiet keys.
    while (!sent.load() || static_cast<int>(during.size()) < keys) {
        during.push_back(Key(t, k++ % 2 == 0 ? 'A' : '\x7f'));
        const std::int64_t until = NowNs() + 500'000;
        while (NowNs() < until) {
            Pump(t, 1);
        }
    }
    writer.join();
    // The first keys surely fell while the program was taking the lines (it takes them for
    // about program_cpu_ms, the first keys' times add up to far less).
    std::vector<double> first(during.begin(), during.begin() + std::min<std::ptrdiff_t>(100, static_cast<std::ptrdiff_t>(during.size())));
    std::sort(first.begin(), first.end());
    char extra[192];
    std::snprintf(extra, sizeof extra, " lines=%d send_ms=%.1f program_cpu_ms=%.0f first100_p99_us=%.0f first100_max_us=%.0f",
                  lines, static_cast<double>(burstEnd - burstStart) / 1e6, CpuMs(t.pid) - burstCpu,
                  first.empty() ? 0.0 : first[std::min(first.size() - 1, first.size() * 99 / 100)],
                  first.empty() ? 0.0 : first.back());
    Report("burst", during, extra);

    kill(t.pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        Pump(t, 10);
        if (waitpid(t.pid, nullptr, WNOHANG) == t.pid) {
            break;
        }
    }
    close(node);
    close(server);
    // What the map kept: the program writes its file at the end of the run (SIGTERM).
    int kept = 0;
    const std::string command = std::string("cat '") + dir + "'/*.BMP 2>/dev/null | wc -l";
    if (FILE* count = popen(command.c_str(), "r")) {
        if (std::fscanf(count, "%d", &kept) != 1) {
            kept = 0;
        }
        pclose(count);
    }
    std::printf("map entries=%d\n", kept);
    return 0;
}
