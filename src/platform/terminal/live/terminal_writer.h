#pragma once
// The terminal front-end's own writes: a non-blocking description of the terminal, so that a
// terminal that stops reading (a stalled remote connection) is waited for, but once a
// termination signal has come and it has taken nothing for a moment, the output is abandoned
// for the rest of the run and the end of the program restores the terminal without waiting
// for it. Apart from the renderer, so that this logic is tested on a pipe, without ncurses.

#include <cstddef>

namespace platform::live {

class TerminalWriter {
public:
    // Whether a termination signal has come; the process's own by default.
    using SignalCheck = bool (*)();
    static constexpr int WriteWaitSliceMs = 20;
    static constexpr int AbandonAfterMs = 200;

    TerminalWriter();
    explicit TerminalWriter(SignalCheck signalCame) : signalCame_(signalCame) {}
    ~TerminalWriter() { Close(); }
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;

    // A description of its own for the terminal's descriptor, non-blocking, so that the
    // shell's stays as it was; where that cannot be had, a blocking duplicate.
    void Open(int fd);
    void Close();
    // All of the bytes, waited for in slices while the terminal takes nothing; given up, and
    // every later write with them, when the terminal is gone or when a termination signal
    // has come and the terminal has taken nothing for AbandonAfterMs.
    void Write(const char* data, std::size_t size);

    bool Abandoned() const { return abandoned_; }
    // The descriptor written to (-1 when closed), for the crash path's reset.
    int Fd() const { return fd_; }

private:
    SignalCheck signalCame_;
    int fd_ = -1;
    bool abandoned_ = false;
};

} // namespace platform::live
