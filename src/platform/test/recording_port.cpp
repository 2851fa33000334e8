/*
 * Turns register writes into a list of line changes by comparing each value with the one before.
 * Open sets the level that the first write is compared with, while events and counts carry over
 * from one open to the next. The mutex covers all state that changes, and Events hands out a copy,
 * so a test can inspect it while another thread writes.
 */
#include "platform/test/recording_port.h"

#include <cstring>

#include "platform/ports/port_lines.h"
#include "platform/test/test_platform.h"

namespace platform::test {
namespace {

constexpr std::uint8_t ParallelKeyUp = 0x08; // SELECT IN set

} // namespace

bool RecordingPort::Open(char* reason, std::size_t reasonSize) {
    std::lock_guard lock(mutex_);
    if (!failReason_.empty()) {
        if (reason != nullptr && reasonSize > 0) {
            // strncpy adds no terminator when the reason fills the space, so the last byte is set
            // by hand.
            std::strncpy(reason, failReason_.c_str(), reasonSize - 1);
            reason[reasonSize - 1] = '\0';
        }
        return false;
    }
    open_ = true;
    // Assigned directly, so the starting level yields no event.
    register_ = kind_ == PortKind::Parallel ? ParallelKeyUp : 0;
    ++opens_;
    return true;
}

bool RecordingPort::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void RecordingPort::WriteRegister(std::uint8_t value) {
    std::lock_guard lock(mutex_);
    LineChange changes[PortLineCount];
    // The comparison needs the old value, so register_ is replaced only afterwards. One write that
    // changes two lines gives two events.
    const int count = ChangedLines(kind_, register_, value, changes);
    register_ = value;
    for (int i = 0; i < count; ++i) {
        events_.push_back({clock_.MonotonicMicros(), timer_.Ticks(), name_,
                           std::string(changes[i].line), changes[i].level});
    }
}

void RecordingPort::Close(bool crash) {
    std::lock_guard lock(mutex_);
    // Closing again neither counts nor alters the crash flag. The register keeps its value, so
    // Register still answers after the close.
    if (open_) {
        open_ = false;
        ++closes_;
        closedInCrash_ = crash;
    }
}

void RecordingPort::FailOpen(std::string reason) {
    std::lock_guard lock(mutex_);
    failReason_ = std::move(reason);
}

std::vector<RecordingPort::LineEvent> RecordingPort::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void RecordingPort::ClearEvents() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

std::uint8_t RecordingPort::Register() const {
    std::lock_guard lock(mutex_);
    return register_;
}

int RecordingPort::OpenCount() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

int RecordingPort::CloseCount() const {
    std::lock_guard lock(mutex_);
    return closes_;
}

bool RecordingPort::ClosedInCrash() const {
    std::lock_guard lock(mutex_);
    return closedInCrash_;
}

} // namespace platform::test
