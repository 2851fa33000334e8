#pragma once
// A recording port: a text file with one line per change of a control line, for timing
// measurements and for watching the keying without a radio:
//     12.345678 COM1 DTR 1
// the seconds since the program started (six decimals, monotonic clock), the port, the line
// and its new level. The file is appended to; each run begins with a line of its own, the
// wall-clock time and the port, which starts with '#' so that readers skip it:
//     # 2026-12-25 16:40:12 UTC: talmir started, recording COM1 A serial port records DTR, RTS and OUT2 (bits 0, 1, 3 of its modem
// control register), a parallel port STROBE, AUTOFEED and SELECTIN (bits 0, 1, 3 of its
// control register, as the register bits stand, not the inverted pins). Opening and closing
// change the lines as the real devices do: a parallel port's key goes up on open; on close a
// serial port drops DTR and RTS and a parallel port clears STROBE and AUTOFEED and sets
// SELECTIN.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ports/live/device_file_port.h"

namespace platform::live {

class RecordingPortDevice final : public DeviceFilePort {
public:
    // portName is "COM1".."LPT3"; file the recording's path.
    RecordingPortDevice(PortKind kind, std::string portName, std::string file);
    ~RecordingPortDevice() override { Close(false); }

    // "record:FILE"
    const char* Describe() const override { return description_.c_str(); }

    // The monotonic time (ns) the recording counts its seconds from.
    static std::int64_t ProgramStartNs();
    // What a run's start line begins with; no line change does.
    static constexpr char RunStartMark = '#';
    // Whether a line of a recording is a run's start line, which readers skip.
    static bool IsRunStart(std::string_view line) {
        return !line.empty() && line.front() == RunStartMark;
    }

private:
    // Appends to the file.
    int OpenFlags() const override;
    void OpenFailure(char* reason, std::size_t reasonSize, int error) const override;
    // The first open of a run writes the run's start line; a parallel port records its key
    // going up.
    bool Prepare(int fd, char* reason, std::size_t reasonSize) override;
    void Apply(int fd, std::uint8_t value) override { Record(fd, value); }
    // Records the release; write() only, so also safe in a signal handler.
    void Release(int fd, bool crash) override;
    void WriteRunStart(int fd) const;
    void Record(int fd, std::uint8_t value);

    PortKind kind_;
    std::string portName_;
    std::string description_;
    bool openedBefore_ = false;
    std::uint8_t lines_ = 0; // the register as last recorded
};

} // namespace platform::live
