// A DX cluster node of our own for the end-to-end tests: a TCP server on loopback that
// speaks the login of real nodes ("login: ", the call, a greeting) and then plays one
// scenario per connection, in the order given:
//   drop     spots in the real format, malformed lines among them, then the connection closed
//   garbage  a line of control bytes after the greeting
//   huge     a line of 100 kB after the greeting
//   refuse   "Sorry, CALL is not a valid callsign" and closed
//   good     spots, then the connection held open until the client closes it
//   burst:N  N spot lines at once, then held open
// Each connection and what the client sent is appended to the record file, one line each.
//   fake_cluster_node PORTFILE RECORDFILE SCENARIO...
// The port (chosen by the system) is written to PORTFILE once the server listens.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

FILE* record = nullptr;

void Note(const std::string& text) {
    std::fprintf(record, "%s\n", text.c_str());
    std::fflush(record);
}

bool SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// A line from the client (the call), without its line end; empty when it closed.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (recv(fd, &c, 1, 0) == 1) {
        if (c == '\n') {
            break;
        }
        if (c != '\r') {
            line += c;
        }
    }
    return line;
}

// Waits until the client closes its end.
void HoldOpen(int fd) {
    char buffer[256];
    while (recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    Note("closed by the client");
}

const char* const Spots =
    "DX de SP9ABC:     3512.0  SP1XYZ       CQ TEST           1234Z\r\n"
    "DX de BROKEN 35x2 SP1QQQ\r\n"
    "DX de SP9ABC:    14025.0  DL1AAA       dx                1234Z\r\n"
    "DX de SP9ABC:     7025.0  SP2ABC       CQ TEST           1235Z\r\n"
    "To ALL de SP9ABC: test tonight\r\n";

void Serve(int fd, const std::string& scenario, int number) {
    Note("connection " + std::to_string(number) + " " + scenario);
    SendAll(fd, "\xFF\xFB\x01Welcome to the test node\r\nlogin: ");
    const std::string call = ReadLine(fd);
    Note("call " + call);
    if (scenario == "refuse") {
        SendAll(fd, "Sorry, " + call + " is not a valid callsign\r\n");
        return;
    }
    SendAll(fd, "Hello " + call + ", this is TESTNODE\r\n" + call + " de TESTNODE 1234Z >\r\n");
    if (scenario == "drop") {
        SendAll(fd, Spots);
        return;
    }
    if (scenario == "garbage") {
        SendAll(fd, std::string("\x01\x02\x03\x1b[2J\x07\x00zz\r\n", 13));
        HoldOpen(fd);
        return;
    }
    if (scenario == "huge") {
        SendAll(fd, std::string(100 * 1024, 'A') + "\r\n");
        SendAll(fd, "DX de SP9ABC:     3530.0  SP4HUGE      CQ TEST           1234Z\r\n");
        HoldOpen(fd);
        return;
    }
    if (scenario.rfind("burst:", 0) == 0) {
        const int count = std::stoi(scenario.substr(6));
        std::string burst;
        for (int i = 0; i < count; ++i) {
            char line[96];
            std::snprintf(line, sizeof line,
                          "DX de SP9ABC:     %4d.%d  SP%dB%03d       CQ TEST           1234Z\r\n",
                          3500 + i % 300, i % 10, i % 10, i % 1000);
            burst += line;
        }
        SendAll(fd, burst);
        Note("burst sent");
        HoldOpen(fd);
        return;
    }
    SendAll(fd, "DX de SP9ABC:     3520.5  SP3QQQ       CQ TEST           1236Z\r\n");
    HoldOpen(fd);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PORTFILE RECORDFILE SCENARIO...\n", argv[0]);
        return 2;
    }
    record = std::fopen(argv[2], "a");
    if (record == nullptr) {
        return 1;
    }
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(server, 4) != 0) {
        std::perror("fake_cluster_node");
        return 1;
    }
    socklen_t length = sizeof address;
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    FILE* portFile = std::fopen(argv[1], "w");
    std::fprintf(portFile, "%u\n", static_cast<unsigned>(ntohs(address.sin_port)));
    std::fclose(portFile);
    for (int i = 3; i < argc; ++i) {
        const int client = accept(server, nullptr, nullptr);
        if (client < 0) {
            return 1;
        }
        Serve(client, argv[i], i - 2);
        close(client);
    }
    // Every scenario played: later tries are refused by the closed socket.
    close(server);
    Note("done");
    return 0;
}
