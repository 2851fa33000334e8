// A WinKeyer-compatible keyer in host mode on a pseudo-terminal, for the end-to-end tests.
// It speaks the host-mode commands the program uses (admin host open and close, the echo
// test, PTT timing and pin configuration, speed,
// buffered speed and its cancel, clear buffer, mode, status request) and skips the arguments
// of the others; it keys its buffer at the speed in force with the standard timing (a dot is
// 1200 / WPM ms, a dash three dots, the gaps one, three and seven dots), echoes each
// character as it starts keying it when serial echo is on, and sends a status byte whenever
// busy changes. What it would key is recorded, one line per event with the seconds since it
// started:
//     0.512301 open
//     0.601022 speed 32
//     0.604113 key C 32
//     0.990000 key _ 32        (a word space)
//     1.310000 clear
//     2.001000 close
//   winkeyer_emulator PATH_FILE RECORD_FILE [CONTROL_FIFO]
// writes the pseudo-terminal's path to PATH_FILE once it is ready and runs until killed.
// The faults of a real station are asked for by lines written to CONTROL_FIFO (made by the
// test), each recorded when done:
//     breakin          the paddle touched: status break-in, then idle 50 ms later
//     noecho           no serial echo from now on, whatever the mode asks
//     xoff             one stray status byte with XOFF set
//     stray HEX        one byte sent as it is (a stray version or status byte)
//     version-delay MS the version byte of the next host open comes MS ms late
//     hangup           the keyer goes away: the pseudo-terminal is closed for good
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "peer_clock.h"

namespace {

constexpr std::uint8_t Version = 31;
constexpr std::size_t BufferSize = 128;

// The emulator's own table of the international code, kept apart from the program's on
// purpose: a fault in the program's table must show as a difference here.
const char* Pattern(char c) {
    static const char* letters[] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",
                                    "....", "..",   ".---", "-.-",  ".-..", "--",   "-.",
                                    "---",  ".--.", "--.-", ".-.",  "...",  "-",    "..-",
                                    "...-", ".--",  "-..-", "-.--", "--.."};
    static const char* digits[] = {"-----", ".----", "..---", "...--", "....-",
                                   ".....", "-....", "--...", "---..", "----."};
    if (c >= 'A' && c <= 'Z') {
        return letters[c - 'A'];
    }
    if (c >= '0' && c <= '9') {
        return digits[c - '0'];
    }
    switch (c) {
    case '?':
        return "..--..";
    case '=':
        return "-...-";
    case '/':
        return "-..-.";
    default:
        return "";
    }
}

// Dots a character takes, its letter gap included (a word space: seven dots minus the three of
// the letter gap before it).
int DotsOf(char c) {
    if (c == ' ') {
        return 4;
    }
    int dots = 0;
    for (const char* p = Pattern(c); *p != '\0'; ++p) {
        dots += (*p == '-' ? 3 : 1) + 1;
    }
    return dots == 0 ? 0 : dots + 2; // the last element's gap becomes a letter gap of three
}

// Arguments of the commands below 20h that the emulator only skips.
int ArgumentsOf(std::uint8_t command) {
    switch (command) {
    case 0x01: case 0x03: case 0x06: case 0x09: case 0x0B: case 0x0C: case 0x0D: case 0x10:
    case 0x11: case 0x12: case 0x14: case 0x16: case 0x17: case 0x18: case 0x19: case 0x1A:
    case 0x1D:
        return 1;
    case 0x04: case 0x1B:
        return 2;
    case 0x05:
        return 3;
    case 0x0F:
        return 15;
    default:
        return 0;
    }
}

struct Entry {
    enum Kind { Character, Speed, CancelSpeed } kind;
    std::uint8_t value;
};

struct Keyer {
    int master = -1;
    FILE* record = nullptr;
    bool open = false;
    bool echo = false;
    int hostSpeed = 20;
    int speed = 20;
    std::deque<Entry> buffer;
    double keyingEnds = -1; // while a character is being keyed
    bool busy = false;
    std::uint8_t pendingCommand = 0;
    int argumentsLeft = 0;
    bool admin = false;
    bool adminEcho = false; // the next byte is the echo test's
    int pttLead = 0;        // of a PTT timing command, until its tail comes
    bool echoRefused = false;       // the "noecho" fault
    int versionDelayMillis = 0;     // the "version-delay" fault
    double versionDue = -1;         // when a late version byte goes
    double breakInEnds = -1;        // when the paddle's break-in status ends

    void Record(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        std::fprintf(record, "%.6f ", PeerSeconds());
        va_list arguments;
        va_start(arguments, format);
        std::vfprintf(record, format, arguments);
        va_end(arguments);
        std::fputc('\n', record);
        std::fflush(record);
    }
    void Send(std::uint8_t byte) const { [[maybe_unused]] ssize_t n = write(master, &byte, 1); }
    void SendStatus() const {
        const bool xoff = buffer.size() > BufferSize * 2 / 3;
        Send(static_cast<std::uint8_t>(0xC0 | (busy ? 0x04 : 0) | (xoff ? 0x01 : 0)));
    }
    void SetBusy(bool now) {
        if (now != busy) {
            busy = now;
            SendStatus();
            if (!busy) {
                Record("idle");
            }
        }
    }
    void Clear() {
        buffer.clear();
        keyingEnds = -1;
        speed = hostSpeed;
        SetBusy(false);
    }

    void Take(std::uint8_t byte) {
        if (adminEcho) {
            adminEcho = false;
            Record("echo test");
            Send(byte);
            return;
        }
        if (admin) {
            admin = false;
            if (byte == 0x02) {
                open = true;
                Record("open");
                if (versionDelayMillis > 0) {
                    versionDue = PeerSeconds() + versionDelayMillis / 1000.0;
                    versionDelayMillis = 0;
                } else {
                    Send(Version);
                }
            } else if (byte == 0x04) {
                adminEcho = true;
            } else if (byte == 0x03) {
                Clear();
                open = false;
                Record("close");
            } else {
                Record("admin %u", byte);
            }
            return;
        }
        if (argumentsLeft > 0) {
            --argumentsLeft;
            switch (pendingCommand) {
            case 0x02:
                hostSpeed = speed = byte;
                Record("speed %u", byte);
                break;
            case 0x0E:
                echo = (byte & 0x04) != 0 && !echoRefused;
                Record("mode %02X", byte);
                break;
            case 0x1C:
                buffer.push_back({Entry::Speed, byte});
                break;
            case 0x04: // PTT lead, then tail, in 10 ms
                if (argumentsLeft == 1) {
                    pttLead = byte;
                } else {
                    Record("ptt %d %d", pttLead * 10, byte * 10);
                }
                break;
            case 0x09:
                Record("pins %02X", byte);
                break;
            default:
                break;
            }
            return;
        }
        if (byte == 0x00) {
            admin = true;
        } else if (byte == 0x02 || byte == 0x0E || byte == 0x1C || byte == 0x09) {
            pendingCommand = byte;
            argumentsLeft = 1;
        } else if (byte == 0x04) {
            pendingCommand = byte;
            argumentsLeft = 2;
        } else if (byte == 0x0A) {
            Clear();
            Record("clear");
        } else if (byte == 0x1E) {
            buffer.push_back({Entry::CancelSpeed, 0});
        } else if (byte == 0x15) {
            Record("status asked");
            SendStatus();
        } else if (byte < 0x20) {
            pendingCommand = byte;
            argumentsLeft = ArgumentsOf(byte);
        } else if (open && buffer.size() < BufferSize) {
            buffer.push_back({Entry::Character, byte});
        }
    }

    // Starts keying the next character when the last one is over; the time it ends.
    void Key(double now) {
        if (keyingEnds >= 0 && now < keyingEnds) {
            return;
        }
        keyingEnds = -1;
        while (!buffer.empty()) {
            const Entry entry = buffer.front();
            buffer.pop_front();
            if (entry.kind == Entry::Speed) {
                speed = entry.value;
                continue;
            }
            if (entry.kind == Entry::CancelSpeed) {
                speed = hostSpeed;
                continue;
            }
            const char c = static_cast<char>(entry.value >= 'a' && entry.value <= 'z'
                                                 ? entry.value - 'a' + 'A'
                                                 : entry.value);
            SetBusy(true);
            Record("key %c %d", c == ' ' ? '_' : c, speed);
            if (echo) {
                Send(static_cast<std::uint8_t>(c));
            }
            keyingEnds = now + DotsOf(c) * 1.2 / (speed > 0 ? speed : 1);
            return;
        }
        SetBusy(false);
    }
};

// One line of the control FIFO.
void RunControl(Keyer& keyer, const char* line) {
    unsigned value = 0;
    if (std::strcmp(line, "breakin") == 0) {
        keyer.Send(0xC2);
        keyer.breakInEnds = PeerSeconds() + 0.05;
    } else if (std::strcmp(line, "noecho") == 0) {
        keyer.echoRefused = true;
        keyer.echo = false;
    } else if (std::strcmp(line, "xoff") == 0) {
        keyer.Send(0xC1);
    } else if (std::sscanf(line, "stray %x", &value) == 1) {
        keyer.Send(static_cast<std::uint8_t>(value));
    } else if (std::sscanf(line, "version-delay %u", &value) == 1) {
        keyer.versionDelayMillis = static_cast<int>(value);
    } else if (std::strcmp(line, "hangup") != 0) {
        keyer.Record("unknown control %s", line);
        return;
    }
    keyer.Record("fault %s", line);
}

// Reads the control FIFO's complete lines; true when one asked for the hang-up.
bool ReadControl(Keyer& keyer, int fd, std::string& pending) {
    char bytes[256];
    const ssize_t got = read(fd, bytes, sizeof bytes);
    if (got > 0) {
        pending.append(bytes, static_cast<std::size_t>(got));
    }
    bool hangUp = false;
    for (std::size_t end = pending.find('\n'); end != std::string::npos;
         end = pending.find('\n')) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        RunControl(keyer, line.c_str());
        hangUp = hangUp || line == "hangup";
    }
    return hangUp;
}

volatile std::sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s PATH_FILE RECORD_FILE [CONTROL_FIFO]\n", argv[0]);
        return 2;
    }
    // Opened for writing too, so that it reads no end of file between the test's writes.
    const int control = argc == 4 ? open(argv[3], O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
    if (argc == 4 && control < 0) {
        std::perror(argv[3]);
        return 1;
    }
    std::string controlLines;
    PeerSeconds();
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    Keyer keyer;
    keyer.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (keyer.master < 0 || grantpt(keyer.master) != 0 || unlockpt(keyer.master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    const std::string slavePath = ptsname(keyer.master);
    // Kept open, so that the master reads nothing but data while the program reopens the port.
    const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios settings{};
    if (slave < 0 || tcgetattr(slave, &settings) != 0) {
        std::perror("slave");
        return 1;
    }
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);
    keyer.record = std::fopen(argv[2], "w");
    if (keyer.record == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    const std::string temporary = std::string(argv[1]) + ".tmp";
    if (FILE* pathFile = std::fopen(temporary.c_str(), "w")) {
        std::fprintf(pathFile, "%s\n", slavePath.c_str());
        std::fclose(pathFile);
        std::rename(temporary.c_str(), argv[1]);
    }
    int slaveFd = slave;
    while (stop == 0) {
        const double now = PeerSeconds();
        if (keyer.master >= 0) {
            keyer.Key(now);
            if (keyer.versionDue >= 0 && now >= keyer.versionDue) {
                keyer.versionDue = -1;
                keyer.Send(Version);
                keyer.Record("late version");
            }
            if (keyer.breakInEnds >= 0 && now >= keyer.breakInEnds) {
                keyer.breakInEnds = -1;
                keyer.SendStatus();
                keyer.Record("break-in over");
            }
        }
        int waitMillis = 50;
        for (const double due : {keyer.keyingEnds, keyer.versionDue, keyer.breakInEnds}) {
            if (due >= 0) {
                const int left = static_cast<int>((due - now) * 1000) + 1;
                waitMillis = std::min(waitMillis, left < 0 ? 0 : left);
            }
        }
        pollfd entries[2] = {{keyer.master, POLLIN, 0}, {control, POLLIN, 0}};
        if (poll(entries, 2, waitMillis) <= 0) {
            continue;
        }
        if ((entries[0].revents & POLLIN) != 0) {
            std::uint8_t bytes[256];
            const ssize_t got = read(keyer.master, bytes, sizeof bytes);
            for (ssize_t i = 0; i < got; ++i) {
                keyer.Take(bytes[i]);
            }
        }
        if ((entries[1].revents & POLLIN) != 0 && ReadControl(keyer, control, controlLines)) {
            // Gone as a pulled cable: both ends closed, the program's descriptor hung up.
            close(keyer.master);
            close(slaveFd);
            keyer.master = -1;
            slaveFd = -1;
        }
    }
    if (slaveFd >= 0) {
        close(slaveFd);
    }
    return 0;
}
