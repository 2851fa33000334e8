#pragma once
// A port device in memory for the tests: it keeps every change of a control line with the
// test clock's time and the timer tick it happened on, and can be made to refuse opening.
// Safe to use from a ticking thread while the test reads it.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ports/ports.h"

namespace platform::test {

class TestClock;
class TestTimer;

class RecordingPort final : public PortDevice {
public:
    struct LineEvent {
        std::int64_t atMicros = 0; // monotonic time of the test clock
        std::uint64_t tick = 0;    // timer ticks run when the line changed
        std::string port;          // "COM1"
        std::string line;          // "DTR"
        bool level = false;        // the register bit
        friend bool operator==(const LineEvent&, const LineEvent&) = default;
    };

    RecordingPort(std::string name, PortKind kind, TestClock& clock, TestTimer& timer)
        : name_(std::move(name)), kind_(kind), clock_(clock), timer_(timer) {}

    const char* Describe() const override { return "memory"; }
    // The lines start as the Linux devices leave them after the open: a serial port's down,
    // a parallel port's key up (SELECT IN set).
    bool Open(char* reason, std::size_t reasonSize) override;
    bool IsOpen() const override;
    void WriteRegister(std::uint8_t value) override;
    // Records nothing: what the lines are left at is what the program last wrote.
    void Close(bool crash) override;

    // Every later open fails with this reason (an empty reason lets them succeed again).
    void FailOpen(std::string reason);

    std::vector<LineEvent> Events() const;
    void ClearEvents();
    // The last register value written since the open.
    std::uint8_t Register() const;
    int OpenCount() const;
    int CloseCount() const;
    bool ClosedInCrash() const;
    const std::string& Name() const { return name_; }
    PortKind Kind() const { return kind_; }

private:
    const std::string name_;
    const PortKind kind_;
    TestClock& clock_;
    TestTimer& timer_;
    mutable std::mutex mutex_;
    std::vector<LineEvent> events_;
    std::string failReason_;
    std::uint8_t register_ = 0;
    bool open_ = false;
    int opens_ = 0;
    int closes_ = 0;
    bool closedInCrash_ = false;
};

} // namespace platform::test
