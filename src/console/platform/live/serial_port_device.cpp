#include "console/platform/live/serial_port_device.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <sched.h>
#include <unistd.h>

#include "console/platform/live/system_error_text.h"

namespace platform::live {
namespace {

constexpr int DrivenLines = TIOCM_DTR | TIOCM_RTS;
// TIOCMSET sets or clears all of the output lines; the ones we do not drive are written back
// as found. The C library's headers leave out OUT1, OUT2 and LOOP (the kernel's are 2000h,
// 4000h, 8000h).
constexpr int OutputLines = TIOCM_DTR | TIOCM_RTS | 0x2000 | 0x4000 | 0x8000;

int LinesOfRegister(std::uint8_t value) {
    return ((value & 0x01) != 0 ? TIOCM_DTR : 0) | ((value & 0x02) != 0 ? TIOCM_RTS : 0);
}

} // namespace

bool SerialPortDevice::Open(char* reason, std::size_t reasonSize) {
    if (IsOpen()) {
        return true;
    }
    const int fd = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::snprintf(reason, reasonSize, "%s: %s", path_.c_str(),
                      SystemErrorText(errno));
        return false;
    }
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) != 0) {
        const int error = errno;
        close(fd);
        if (error == ENOTTY || error == EINVAL) {
            std::snprintf(reason, reasonSize, "%s to nie port szeregowy",
                          path_.c_str());
        } else {
            std::snprintf(reason, reasonSize, "%s: blad odczytu linii: %s", path_.c_str(),
                          SystemErrorText(error));
        }
        return false;
    }
    otherLines_ = lines & OutputLines & ~DrivenLines;
    int released = otherLines_;
    if (ioctl(fd, TIOCMSET, &released) != 0) {
        const int error = errno;
        close(fd);
        std::snprintf(reason, reasonSize, "%s: DTR i RTS nie wylaczone: %s", path_.c_str(),
                      SystemErrorText(error));
        return false;
    }
    // Hang up on close: should the program die where no handler runs (SIGKILL, the OOM
    // killer), the kernel's last close of the device still drops DTR and RTS. A device
    // without termios keeps what it has; the lines were dropped above.
    termios settings{};
    if (tcgetattr(fd, &settings) == 0 && (settings.c_cflag & HUPCL) == 0) {
        settings.c_cflag |= HUPCL;
        tcsetattr(fd, TCSANOW, &settings);
    }
    lines_ = 0;
    lastError_.store(0);
    fd_.store(fd);
    return true;
}

void SerialPortDevice::WriteRegister(std::uint8_t value) {
    busy_.store(true);
    Apply(fd_.load(), value);
    busy_.store(false);
}

void SerialPortDevice::Apply(int fd, std::uint8_t value) {
    const int wanted = LinesOfRegister(value);
    if (fd < 0 || wanted == lines_) {
        return;
    }
    int lines = otherLines_ | wanted;
    if (ioctl(fd, TIOCMSET, &lines) != 0) {
        // The lines stay as they were known, so the next change tries again.
        lastError_.store(errno);
        return;
    }
    lines_ = wanted;
}

void SerialPortDevice::Close(bool crash) {
    const int fd = fd_.exchange(-1);
    if (fd < 0) {
        return;
    }
    // A tick that took the descriptor before it was given up finishes its change first, so
    // that the release comes last (in a crash nothing may wait).
    while (!crash && busy_.load()) {
        sched_yield();
    }
    int lines = DrivenLines;
    ioctl(fd, TIOCMBIC, &lines);
    close(fd);
    lines_ = 0;
}

} // namespace platform::live
