/*
 * Records the changes of a port's lines in a text file in place of driving hardware, stamped in
 * microseconds since the program started. The last register value stays in lines_; Open,
 * WriteRegister and Close pass new values to Record, which writes one line of text per changed
 * port line and nothing when none changed. fd_ is -1 while closed, and busy_ lets a normal Close
 * wait for a write still running on another thread.
 */
#include "console/platform/live/recording_port_device.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "console/platform/live/system_error_text.h"
#include "console/platform/port_lines.h"

namespace platform::live {
namespace {

std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Taken when the program's static objects are made, before main.
const std::int64_t programStartNs = MonotonicNs();

constexpr std::uint8_t StrobeAndAutofeed = 0x03; // and DTR, RTS on a serial port
constexpr std::uint8_t SelectIn = 0x08;

} // namespace

std::int64_t RecordingPortDevice::ProgramStartNs() { return programStartNs; }

RecordingPortDevice::RecordingPortDevice(PortKind kind, std::string portName, std::string file)
    : kind_(kind), portName_(std::move(portName)), file_(std::move(file)),
      description_("record:" + file_) {}

bool RecordingPortDevice::Open(char* reason, std::size_t reasonSize) {
    if (IsOpen()) {
        return true;
    }
    // The first successful open empties the file; a later one by the same object appends, so what
    // was recorded before a close survives.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (openedBefore_ ? 0 : O_TRUNC);
    const int fd = open(file_.c_str(), flags, 0644);
    if (fd < 0) {
        std::snprintf(reason, reasonSize, "zapis %s: %s", file_.c_str(),
                      SystemErrorText(errno));
        return false;
    }
    openedBefore_ = true;
    // Recorded before fd_ is stored: a WriteRegister running meanwhile still finds -1 and leaves
    // lines_ alone.
    if (kind_ == PortKind::Parallel) {
        Record(fd, static_cast<std::uint8_t>(lines_ | SelectIn));
    }
    fd_.store(fd);
    return true;
}

void RecordingPortDevice::WriteRegister(std::uint8_t value) {
    // Raised before fd_ is read. A normal Close swaps fd_ out first and then looks at busy_, so
    // either it waits for this write or this call finds -1.
    busy_.store(true);
    if (const int fd = fd_.load(); fd >= 0) {
        Record(fd, value);
    }
    busy_.store(false);
}

void RecordingPortDevice::Close(bool crash) {
    const int fd = fd_.exchange(-1);
    if (fd < 0) {
        return;
    }
    // A tick that took the descriptor before it was given up finishes its line first (in a
    // crash nothing may wait).
    while (!crash && busy_.load()) {
        sched_yield();
    }
    // From lines_ at 0x03, a serial port ends at 0x00 and a parallel one at 0x08, since SelectIn
    // stays set.
    const auto released = static_cast<std::uint8_t>(lines_ & ~StrobeAndAutofeed);
    Record(fd, kind_ == PortKind::Serial ? released
                                         : static_cast<std::uint8_t>(released | SelectIn));
    close(fd);
}

void RecordingPortDevice::Record(int fd, std::uint8_t value) {
    LineChange changes[PortLineCount];
    const int count = ChangedLines(kind_, lines_, value, changes);
    if (count == 0) {
        return;
    }
    const std::int64_t sinceStartNs = MonotonicNs() - programStartNs;
    const std::int64_t micros = sinceStartNs > 0 ? sinceStartNs / 1000 : 0;
    for (int i = 0; i < count; ++i) {
        char text[64];
        const std::size_t size = FormatLineChange(text, sizeof text, micros, portName_,
                                                  changes[i].line, changes[i].level);
        ssize_t written = write(fd, text, size);
        (void)written; // a full disk loses recording lines, never the keying
    }
    lines_ = value;
}

} // namespace platform::live
