#pragma once
// A WinKeyer-compatible keyer in host mode behind a COM port ("winkeyer:DEV[:BAUD]"): the
// serial device at 1200 baud (8 data bits, 2 stop bits) unless told otherwise. Opening puts
// the keyer in host mode and waits for its version byte; a keyer that gives none is a port
// that cannot open. The engine hands it one character at a time, each as the engine starts
// it, and the keyer's echo of what it keyed tells how far it is; the speed in force goes with
// the characters. Closing clears the keyer's buffer and ends host mode, so a keyer left
// behind keys nothing more.

#include <atomic>
#include <cstdint>
#include <string>

#include "console/platform/live/device_file_port.h"
#include "console/platform/live/winkeyer_protocol.h"

namespace platform::live {

class WinkeyerDevice final : public DeviceFilePort, public TextKeyer {
public:
    static constexpr int VersionWaitMillis = 1000;
    static constexpr long SettleMillis = 50;

    WinkeyerDevice(std::string path, int baud, winkeyer::PttTiming ptt = {});
    ~WinkeyerDevice() override { Close(false); }

    // "winkeyer:DEV" with ":BAUD" when it is not the default.
    const char* Describe() const override { return description_.c_str(); }
    TextKeyer* Text() override { return this; }

    Answer Send(char character, std::uint8_t speedWpm) override;
    void Clear() override;
    Answer Poll() override;

    // A keyer that gives no echo, or an XOFF that held the characters back (once each).
    bool TakeNotice(char* text, std::size_t textSize) override;

    // The version byte of the last host open (0 before one), and its generation (1 WK1,
    // 2 WK2, 3 WK3).
    std::uint8_t Version() const { return version_; }
    int Generation() const { return winkeyer::GenerationOf(version_); }

private:
    int OpenFlags() const override;
    // The line set up, host mode opened, the version byte read, serial echo switched on.
    bool Prepare(int fd, char* reason, std::size_t reasonSize) override;
    // A keyer has no key line of ours: the register's DTR means nothing to it.
    void Apply(int /*fd*/, std::uint8_t /*value*/) override {}
    // Buffer cleared and host mode closed; write() only, and in a crash no wait for the
    // bytes to leave.
    void Release(int fd, bool crash) override;

    void ReadKeyer(int fd, std::int64_t nowMillis);
    void WriteBytes(int fd, const std::uint8_t* bytes, std::size_t count);
    // Reads bytes until one is wanted, for at most waitMillis; false when none was.
    template <typename Wanted>
    bool ReadUntil(int fd, int waitMillis, Wanted wanted);
    // Host mode ended on a keyer given up on at its open.
    void CloseHost(int fd);
    static constexpr int NoEchoNotice = 1;
    static constexpr int XoffNotice = 2;
    // At tick level: a notice kept for the foreground, which is woken for it.
    void Notice(int notice);

    int baud_;
    winkeyer::PttTiming ptt_;
    std::string description_;
    std::uint8_t version_ = 0;
    // Shared by the tick level (Send) and the foreground with the ticks held off (Clear).
    winkeyer::EchoCount echo_;
    std::uint8_t hostSpeedWpm_ = 0; // set with SetSpeed; 0 before the first character
    std::uint8_t speedWpm_ = 0;     // what the next character is keyed at
    bool breakInSeen_ = false;
    std::atomic<int> notices_{0};
};

// The speed constant of termios for a baud rate, 0 for a rate it has none for.
unsigned BaudConstant(int baud);

} // namespace platform::live
