// A recording server of the rig-control daemon's network protocol, for the end-to-end tests.
// It stands between the program and a real daemon (hamlib's rigctld with its dummy radio):
// every command line goes on to the daemon and its answer comes back, except the commands of
// the radio's keyer, which it answers itself and records with the seconds since it started:
//     1.203311 send_morse CQ
//     1.204000 keyspd 32
//     2.500000 stop_morse
//   fake_rigctld LISTEN_PORT DAEMON_PORT RECORD_FILE [refuse-keyer]
// serves one connection at a time on 127.0.0.1 until killed. With refuse-keyer it is a radio
// whose keyer speed cannot be set and whose keyer cannot be stopped: both are answered with
// the protocol's "feature not available" and recorded as "keyspd refused", "stop_morse
// refused".
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "peer_clock.h"

namespace {

int Listen(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        std::perror("listen");
        std::exit(1);
    }
    return fd;
}

int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

struct Server {
    FILE* record = nullptr;
    int keyerSpeed = 0;
    bool refuseKeyer = false;

    static constexpr const char* NotAvailable = "RPRT -11\n";

    void Record(const std::string& text) {
        std::fprintf(record, "%.6f %s\n", PeerSeconds(), text.c_str());
        std::fflush(record);
    }

    // The answer to a keyer command, or empty when the line is for the daemon. The short and
    // the long names of the protocol, with or without the backslash, are both taken.
    std::string Answer(const std::string& line) {
        std::string command = line;
        while (!command.empty() && (command.back() == '\r' || command.back() == ' ')) {
            command.pop_back();
        }
        const std::size_t blank = command.find(' ');
        const std::string name = command.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : command.substr(blank + 1);
        if (name == "b" || name == "\\send_morse" || name == "send_morse") {
            Record("send_morse " + rest);
            return "RPRT 0\n";
        }
        if (name == "\\stop_morse" || name == "stop_morse") {
            Record(refuseKeyer ? "stop_morse refused" : "stop_morse");
            return refuseKeyer ? NotAvailable : "RPRT 0\n";
        }
        if ((name == "L" || name == "\\set_level") && rest.rfind("KEYSPD ", 0) == 0 &&
            refuseKeyer) {
            Record("keyspd refused");
            return NotAvailable;
        }
        if ((name == "L" || name == "\\set_level") && rest.rfind("KEYSPD ", 0) == 0) {
            keyerSpeed = std::atoi(rest.c_str() + 7);
            Record("keyspd " + std::to_string(keyerSpeed));
            return "RPRT 0\n";
        }
        if ((name == "l" || name == "\\get_level") && rest == "KEYSPD") {
            return std::to_string(keyerSpeed) + "\n";
        }
        return "";
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "refuse-keyer") == 0)) {
        std::fprintf(stderr, "usage: %s LISTEN_PORT DAEMON_PORT RECORD_FILE [refuse-keyer]\n",
                     argv[0]);
        return 2;
    }
    PeerSeconds();
    // SIGTERM ends it where it stands: it holds nothing that needs an orderly end.
    std::signal(SIGPIPE, SIG_IGN);
    Server server;
    server.refuseKeyer = argc == 5;
    server.record = std::fopen(argv[3], "w");
    if (server.record == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    const int listening = Listen(std::atoi(argv[1]));
    const int daemonPort = std::atoi(argv[2]);
    for (;;) {
        const int client = accept(listening, nullptr, nullptr);
        if (client < 0) {
            continue;
        }
        const int daemon = Connect(daemonPort);
        if (daemon < 0) {
            close(client);
            continue;
        }
        std::string pending;
        bool open = true;
        while (open) {
            pollfd entries[2] = {{client, POLLIN, 0}, {daemon, POLLIN, 0}};
            if (poll(entries, 2, 200) <= 0) {
                continue;
            }
            char bytes[4096];
            if ((entries[1].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t got = read(daemon, bytes, sizeof bytes);
                if (got <= 0) {
                    break;
                }
                SendAll(client, std::string(bytes, static_cast<std::size_t>(got)));
            }
            if ((entries[0].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t got = read(client, bytes, sizeof bytes);
                if (got <= 0) {
                    open = false;
                    continue;
                }
                pending.append(bytes, static_cast<std::size_t>(got));
                std::size_t end = 0;
                while ((end = pending.find('\n')) != std::string::npos) {
                    const std::string line = pending.substr(0, end + 1);
                    pending.erase(0, end + 1);
                    const std::string answer =
                        server.Answer(line.substr(0, line.size() - 1));
                    if (answer.empty()) {
                        SendAll(daemon, line);
                    } else {
                        SendAll(client, answer);
                    }
                }
            }
        }
        close(daemon);
        close(client);
    }
    return 0;
}
