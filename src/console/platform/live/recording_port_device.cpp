#include "console/platform/live/recording_port_device.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace platform::live {
namespace {

std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Taken when the program's static objects are made, before main.
const std::int64_t programStartNs = MonotonicNs();

struct LineBit {
    int mask;
    const char* name;
};
constexpr LineBit SerialLines[] = {{0x01, "DTR"}, {0x02, "RTS"}, {0x08, "OUT2"}};
constexpr LineBit ParallelLines[] = {{0x01, "STROBE"}, {0x02, "AUTOFEED"}, {0x08, "SELECTIN"}};
constexpr int RecordedBits = 0x0B;

// Text building without the C library's formatting, which a signal handler may not use.
struct LineText {
    char text[64];
    std::size_t size = 0;

    void Add(const char* part) {
        while (*part != '\0' && size < sizeof text) {
            text[size++] = *part++;
        }
    }
    void AddChar(char c) {
        if (size < sizeof text) {
            text[size++] = c;
        }
    }
    // At least minDigits digits, with leading zeros.
    void AddNumber(std::uint64_t value, int minDigits) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 || count < minDigits);
        while (count > 0) {
            AddChar(digits[--count]);
        }
    }
};

} // namespace

std::int64_t RecordingPortDevice::ProgramStartNs() { return programStartNs; }

RecordingPortDevice::RecordingPortDevice(PortKind kind, std::string portName, std::string file)
    : kind_(kind), portName_(std::move(portName)), file_(std::move(file)),
      description_("record:" + file_) {}

bool RecordingPortDevice::Open(char* reason, std::size_t reasonSize) {
    if (IsOpen()) {
        return true;
    }
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (openedBefore_ ? 0 : O_TRUNC);
    const int fd = open(file_.c_str(), flags, 0644);
    if (fd < 0) {
        std::snprintf(reason, reasonSize, "cannot open the recording %s: %s", file_.c_str(),
                      std::strerror(errno));
        return false;
    }
    openedBefore_ = true;
    fd_.store(fd);
    if (kind_ == PortKind::Parallel) {
        Record(lines_ | 0x08);
    }
    return true;
}

void RecordingPortDevice::WriteRegister(std::uint8_t value) {
    if (IsOpen()) {
        Record(value & RecordedBits);
    }
}

void RecordingPortDevice::Close(bool) {
    if (!IsOpen()) {
        return;
    }
    Record(kind_ == PortKind::Serial ? lines_ & ~0x03 : (lines_ & ~0x03) | 0x08);
    const int fd = fd_.exchange(-1);
    if (fd >= 0) {
        close(fd);
    }
}

void RecordingPortDevice::Record(int value) {
    const int fd = fd_.load();
    const int changed = (value ^ lines_) & RecordedBits;
    if (fd < 0 || changed == 0) {
        return;
    }
    const std::int64_t sinceStartNs = MonotonicNs() - programStartNs;
    const auto micros = static_cast<std::uint64_t>(sinceStartNs > 0 ? sinceStartNs / 1000 : 0);
    for (const LineBit& line : kind_ == PortKind::Serial ? SerialLines : ParallelLines) {
        if ((changed & line.mask) == 0) {
            continue;
        }
        LineText text;
        text.AddNumber(micros / 1'000'000, 1);
        text.AddChar('.');
        text.AddNumber(micros % 1'000'000, 6);
        text.AddChar(' ');
        text.Add(portName_.c_str());
        text.AddChar(' ');
        text.Add(line.name);
        text.AddChar(' ');
        text.AddChar((value & line.mask) != 0 ? '1' : '0');
        text.AddChar('\n');
        ssize_t written = write(fd, text.text, text.size);
        (void)written; // a full disk loses recording lines, never the keying
    }
    lines_ = value & RecordedBits;
}

} // namespace platform::live
