/*
 * Records a port's line changes as text instead of driving hardware. Prepare, Apply and Release
 * all pass a new register value to Record, which compares it with lines_, writes one line per
 * changed control line and then remembers the value. Times count from a monotonic reading taken at
 * program start, so recordings of several ports in one run share a time base.
 */
#include "platform/ports/live/recording_port_device.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "platform/process/live/system_error_text.h"
#include "platform/ports/port_lines.h"
#include "platform/process/reason.h"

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
    : DeviceFilePort(file), kind_(kind), portName_(std::move(portName)),
      description_("record:" + file) {}

int RecordingPortDevice::OpenFlags() const {
    // Appended to: the recordings of earlier runs are kept, each after its own start line.
    return O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
}

void RecordingPortDevice::OpenFailure(char* reason, std::size_t reasonSize, int error) const {
    FormatReason(reason, reasonSize, "zapis %s: %s", Path().c_str(), SystemErrorText(error));
}

bool RecordingPortDevice::Prepare(int fd, char* /*reason*/, std::size_t /*reasonSize*/) {
    // A reopened port continues the same run and gets no second start line.
    if (!openedBefore_) {
        WriteRunStart(fd);
    }
    openedBefore_ = true;
    if (kind_ == PortKind::Parallel) {
        // lines_ starts at 0, so the first open records SELECTIN 1; after a release the bit is
        // already set and a reopen adds no line.
        Record(fd, static_cast<std::uint8_t>(lines_ | SelectIn));
    }
    return true;
}

void RecordingPortDevice::WriteRunStart(int fd) const {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%c %s: talmir started, recording %s\n",
                                     RunStartMark, when, portName_.c_str());
    if (length > 0) {
        // snprintf returns the length the whole text would have had, so a cut line is limited to
        // the 127 characters actually in the buffer.
        const auto size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
        ssize_t written = write(fd, line, size);
        (void)written; // as with the line changes: a full disk loses recording lines only
    }
}

void RecordingPortDevice::Release(int fd, bool /*crash*/) {
    // A serial 0Bh becomes 08h, leaving OUT2 as it was; a parallel 07h becomes 0Ch once SELECTIN
    // is added.
    const auto released = static_cast<std::uint8_t>(lines_ & ~StrobeAndAutofeed);
    Record(fd, kind_ == PortKind::Serial ? released
                                         : static_cast<std::uint8_t>(released | SelectIn));
}

void RecordingPortDevice::Record(int fd, std::uint8_t value) {
    LineChange changes[PortLineCount];
    const int count = ChangedLines(kind_, lines_, value, changes);
    // Changes confined to bits that are no recorded line end here without output.
    if (count == 0) {
        return;
    }
    // One time is taken for the whole register write, so lines that change together carry the same
    // time stamp.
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
