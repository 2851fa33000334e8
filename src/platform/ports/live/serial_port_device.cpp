#include "platform/ports/live/serial_port_device.h"
#include "platform/process/reason.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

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

bool PrepareSerialLines(int fd, const std::string& path, int& otherLines, char* reason,
                        std::size_t reasonSize) {
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) != 0) {
        const int error = errno;
        if (error == ENOTTY || error == EINVAL) {
            FormatReason(reason, reasonSize, "%s to nie port szeregowy", path.c_str());
        } else {
            DeviceFailure(reason, reasonSize, path, "blad odczytu linii", error);
        }
        return false;
    }
    otherLines = lines & OutputLines & ~DrivenLines;
    int released = otherLines;
    if (ioctl(fd, TIOCMSET, &released) != 0) {
        DeviceFailure(reason, reasonSize, path, "DTR i RTS nie wylaczone", errno);
        return false;
    }
    // Hang up on close: should the program die where no handler runs (SIGKILL, the OOM
    // killer), the kernel's last close of the device still drops DTR and RTS. A device
    // without termios, or one that refuses the flag, keeps what it has: the lines were
    // dropped above and every way out of the program drops them again, so the port still
    // keys safely; only that last safety net is missing.
    termios settings{};
    if (tcgetattr(fd, &settings) == 0 && (settings.c_cflag & HUPCL) == 0) {
        settings.c_cflag |= HUPCL;
        tcsetattr(fd, TCSANOW, &settings);
    }
    return true;
}

int SerialPortDevice::OpenFlags() const {
    return O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
}

bool SerialPortDevice::Prepare(int fd, char* reason, std::size_t reasonSize) {
    if (!PrepareSerialLines(fd, Path(), otherLines_, reason, reasonSize)) {
        return false;
    }
    lines_ = 0;
    return true;
}

void SerialPortDevice::Apply(int fd, std::uint8_t value) {
    const int wanted = LinesOfRegister(value);
    if (wanted == lines_) {
        return;
    }
    int lines = otherLines_ | wanted;
    if (ioctl(fd, TIOCMSET, &lines) != 0) {
        // The lines stay as they were known, so the next change tries again.
        NoteError(errno);
        return;
    }
    lines_ = wanted;
}

void SerialPortDevice::Release(int fd, bool /*crash*/) {
    int lines = DrivenLines;
    ioctl(fd, TIOCMBIC, &lines);
    lines_ = 0;
}

} // namespace platform::live
