#include "console/platform/live/winkeyer_device.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform::live {
namespace {

std::int64_t MonotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Raw bytes at the keyer's rate, 8 data bits and 2 stop bits, no flow control.
bool SetUpLine(int fd, int baud) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    settings.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
    settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | CRTSCTS);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    const auto speed = static_cast<speed_t>(BaudConstant(baud));
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// One byte within waitMillis, or -1.
int ReadByteWithin(int fd, int waitMillis) {
    const std::int64_t end = MonotonicMillis() + waitMillis;
    for (;;) {
        const std::int64_t left = end - MonotonicMillis();
        if (left <= 0) {
            return -1;
        }
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
            return -1;
        }
        std::uint8_t byte = 0;
        if (read(fd, &byte, 1) == 1) {
            return byte;
        }
    }
}

} // namespace

unsigned BaudConstant(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

WinkeyerDevice::WinkeyerDevice(std::string path, int baud, winkeyer::PttTiming ptt)
    : DeviceFilePort(path), baud_(baud), ptt_(ptt),
      description_("winkeyer:" + path +
                   (baud == winkeyer::DefaultBaud ? std::string() : ":" + std::to_string(baud))) {}

int WinkeyerDevice::OpenFlags() const {
    return O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
}

bool WinkeyerDevice::Prepare(int fd, char* reason, std::size_t reasonSize) {
    if (!SetUpLine(fd, baud_)) {
        std::snprintf(reason, reasonSize, "%s to nie port szeregowy", Path().c_str());
        return false;
    }
    // A keyer may still be busy with what another program left it, or with a command cut
    // short: a moment to settle, what it sent dropped, NOPs to end a command waiting for its
    // arguments, and the echo test, whose answer shows the byte stream is in step again.
    timespec settle{0, SettleMillis * 1'000'000L};
    nanosleep(&settle, nullptr);
    tcflush(fd, TCIOFLUSH);
    const std::uint8_t resync[] = {winkeyer::Nop, winkeyer::Nop, winkeyer::Nop,
                                   winkeyer::AdminCommand, winkeyer::AdminEchoTest,
                                   winkeyer::EchoTestByte};
    WriteBytes(fd, resync, sizeof resync);
    if (!ReadUntil(fd, VersionWaitMillis, [](std::uint8_t byte) {
            return byte == winkeyer::EchoTestByte;
        })) {
        CloseHost(fd);
        std::snprintf(reason, reasonSize, "%s: WinKeyer nie odpowiada", Path().c_str());
        return false;
    }
    tcflush(fd, TCIFLUSH);
    const std::uint8_t open[] = {winkeyer::AdminCommand, winkeyer::AdminHostOpen};
    WriteBytes(fd, open, sizeof open);
    // Only a byte in the range of the versions is the version: a status or speed-pot byte
    // sent meanwhile is passed over.
    int version = -1;
    if (!ReadUntil(fd, VersionWaitMillis, [&version](std::uint8_t byte) {
            version = byte;
            return winkeyer::GenerationOf(byte) != 0;
        })) {
        // Given up on, but it may have opened host mode after all: closed again, so that a
        // keyer left behind does not stay in host mode with its paddle and pot ignored.
        CloseHost(fd);
        if (version < 0) {
            std::snprintf(reason, reasonSize, "%s: WinKeyer nie odpowiada", Path().c_str());
        } else {
            std::snprintf(reason, reasonSize, "%s: WinKeyer: zla wersja %d", Path().c_str(),
                          version);
        }
        return false;
    }
    version_ = static_cast<std::uint8_t>(version);
    const std::uint8_t mode[] = {winkeyer::SetMode, winkeyer::ModeSerialEcho};
    WriteBytes(fd, mode, sizeof mode);
    std::uint8_t ptt[5];
    WriteBytes(fd, ptt, winkeyer::PttBytes(ptt_, ptt));
    echo_ = winkeyer::EchoCount{};
    hostSpeedWpm_ = 0;
    speedWpm_ = 0;
    breakInSeen_ = false;
    notices_.store(0);
    return true;
}

template <typename Wanted>
bool WinkeyerDevice::ReadUntil(int fd, int waitMillis, Wanted wanted) {
    const std::int64_t end = MonotonicMillis() + waitMillis;
    for (;;) {
        const std::int64_t left = end - MonotonicMillis();
        if (left <= 0) {
            return false;
        }
        const int byte = ReadByteWithin(fd, static_cast<int>(left));
        if (byte >= 0 && wanted(static_cast<std::uint8_t>(byte))) {
            return true;
        }
    }
}

void WinkeyerDevice::CloseHost(int fd) {
    const std::uint8_t close[] = {winkeyer::AdminCommand, winkeyer::AdminHostClose};
    const ssize_t written = write(fd, close, sizeof close);
    (void)written; // a keyer that never answered may not be there at all
    tcdrain(fd);
}

bool WinkeyerDevice::TakeNotice(char* text, std::size_t textSize) {
    const int notices = notices_.load();
    const int notice = (notices & NoEchoNotice) != 0 ? NoEchoNotice : notices & XoffNotice;
    if (notice == 0) {
        return false;
    }
    std::snprintf(text, textSize, "%s",
                  notice == NoEchoNotice ? "WinKeyer bez echa: tempo wg zegara programu"
                                         : "WinKeyer wstrzymany (XOFF): pytam o stan");
    // One notice at a time: the foreground is called back for the next one.
    if ((notices_.fetch_and(~notice) & ~notice) != 0) {
        NotePortEvent();
    }
    return true;
}

void WinkeyerDevice::Notice(int notice) {
    notices_.fetch_or(notice);
    NotePortEvent();
}

void WinkeyerDevice::WriteBytes(int fd, const std::uint8_t* bytes, std::size_t count) {
    const ssize_t written = write(fd, bytes, count);
    if (written != static_cast<ssize_t>(count)) {
        NoteError(written < 0 ? errno : EAGAIN);
    }
}

void WinkeyerDevice::ReadKeyer(int fd, std::int64_t nowMillis) {
    // A keyer that went away (the USB cable pulled, the line hung up) is a failed device.
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        NoteError(EIO);
        return;
    }
    std::uint8_t bytes[64];
    for (;;) {
        const ssize_t got = read(fd, bytes, sizeof bytes);
        if (got < 0 && errno != EAGAIN && errno != EINTR) {
            NoteError(errno);
        }
        if (got <= 0) {
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (echo_.Take(bytes[i], nowMillis)) {
                breakInSeen_ = true;
            }
        }
    }
}

TextKeyer::Answer WinkeyerDevice::Send(char character, std::uint8_t speedWpm) {
    const Use use(*this);
    if (use.Fd() < 0) {
        return Answer::Taken; // closed: sent nowhere, as on a port without a device
    }
    const std::int64_t now = MonotonicMillis();
    ReadKeyer(use.Fd(), now);
    if (LastError() != 0) {
        return Answer::Taken; // gone: the foreground closes it and says so
    }
    if (breakInSeen_) {
        breakInSeen_ = false;
        echo_.Clear();
        return Answer::Stopped;
    }
    if (echo_.StatusDue(now)) {
        const std::uint8_t ask[] = {winkeyer::RequestStatus};
        WriteBytes(use.Fd(), ask, sizeof ask);
    }
    const bool canTake = echo_.CanTake(now);
    if (echo_.TakeXoffNews()) {
        Notice(XoffNotice);
    }
    if (echo_.TakeNoEchoNews()) {
        Notice(NoEchoNotice);
    }
    if (!canTake) {
        return Answer::Wait;
    }
    // A word space goes to the keyer too, which times it itself: when the keyer is quicker
    // than the engine its buffer runs empty before each character, and the space is then
    // the only word gap it keys.
    const auto speed = std::clamp(speedWpm, winkeyer::MinSpeedWpm, winkeyer::MaxSpeedWpm);
    std::uint8_t bytes[5];
    std::size_t count = 0;
    if (speed != speedWpm_) {
        if (echo_.Idle()) {
            // Nothing in the buffer: the speed is set at once, any buffered one cancelled.
            bytes[count++] = winkeyer::CancelBufferedSpeed;
            bytes[count++] = winkeyer::SetSpeed;
            bytes[count++] = speed;
            hostSpeedWpm_ = speed;
        } else {
            // The characters still in the buffer keep the speed they were given at.
            bytes[count++] = winkeyer::BufferedSpeed;
            bytes[count++] = speed;
        }
        speedWpm_ = speed;
    }
    bytes[count++] = static_cast<std::uint8_t>(character);
    WriteBytes(use.Fd(), bytes, count);
    echo_.NoteGiven(now);
    return Answer::Taken;
}

TextKeyer::Answer WinkeyerDevice::Poll() {
    const Use use(*this);
    if (use.Fd() < 0) {
        return Answer::Taken;
    }
    ReadKeyer(use.Fd(), MonotonicMillis());
    if (LastError() == 0 && breakInSeen_) {
        breakInSeen_ = false;
        echo_.Clear();
        return Answer::Stopped;
    }
    return Answer::Taken;
}

void WinkeyerDevice::Clear() {
    const Use use(*this);
    if (use.Fd() < 0) {
        return;
    }
    const std::uint8_t clear[] = {winkeyer::ClearBuffer};
    WriteBytes(use.Fd(), clear, sizeof clear);
    echo_.Clear();
    // A buffered speed went with the buffer: the keyer is back at its set speed.
    speedWpm_ = hostSpeedWpm_;
}

void WinkeyerDevice::Release(int fd, bool crash) {
    const std::uint8_t close[] = {winkeyer::ClearBuffer, winkeyer::AdminCommand,
                                  winkeyer::AdminHostClose};
    const ssize_t written = write(fd, close, sizeof close);
    (void)written; // a keyer that is gone has nothing left to key
    if (!crash) {
        tcdrain(fd);
    }
}

} // namespace platform::live
