/*
 * Keys a parallel port through a claimed ppdev descriptor. Open claims the port, writes the key-up
 * state and only then publishes the descriptor in fd_, which WriteRegister and Close both go by.
 * control_ remembers the last bits the driver accepted, so an unchanged value costs no ioctl.
 * Close takes the descriptor away first, then sets the final lines and releases the port.
 */
#include "console/platform/live/parallel_port_device.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <unistd.h>

#include "console/platform/live/system_error_text.h"

namespace platform::live {
namespace {

constexpr int ControlBits = 0x0F; // STROBE, AUTOFEED, INIT, SELECT IN
constexpr int SelectIn = 0x08;
constexpr int StrobeAndAutofeed = 0x03;

} // namespace

bool ParallelPortDevice::Open(char* reason, std::size_t reasonSize) {
    if (IsOpen()) {
        return true;
    }
    const int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::snprintf(reason, reasonSize, "%s: %s", path_.c_str(),
                      SystemErrorText(errno));
        return false;
    }
    if (ioctl(fd, PPCLAIM) != 0) {
        // Kept before close, which may overwrite errno.
        const int error = errno;
        close(fd);
        if (error == ENOTTY || error == EINVAL) {
            std::snprintf(reason, reasonSize, "%s to nie port rownolegly",
                          path_.c_str());
        } else {
            std::snprintf(reason, reasonSize, "%s: port nie przejety: %s", path_.c_str(),
                          SystemErrorText(error));
        }
        return false;
    }
    unsigned char control = 0;
    if (ioctl(fd, PPRCONTROL, &control) != 0) {
        // A register that cannot be read counts as 0, so only SELECT IN ends up set.
        control = 0;
    }
    control = static_cast<unsigned char>((control & ControlBits) | SelectIn);
    if (ioctl(fd, PPWCONTROL, &control) != 0) {
        const int error = errno;
        ioctl(fd, PPRELEASE);
        close(fd);
        std::snprintf(reason, reasonSize, "%s: blad zapisu linii: %s",
                      path_.c_str(), SystemErrorText(error));
        return false;
    }
    // Set before fd_, so that a write which sees the new descriptor compares with the right bits.
    control_ = control;
    lastError_.store(0);
    fd_.store(fd);
    return true;
}

void ParallelPortDevice::WriteRegister(std::uint8_t value) {
    // busy_ goes up before fd_ is read, while Close swaps fd_ out before it reads busy_: either
    // this write gets -1 or Close sees it running.
    busy_.store(true);
    Apply(fd_.load(), value);
    busy_.store(false);
}

void ParallelPortDevice::Apply(int fd, std::uint8_t value) {
    const int wanted = value & ControlBits;
    if (fd < 0 || wanted == control_) {
        return;
    }
    auto control = static_cast<unsigned char>(wanted);
    if (ioctl(fd, PPWCONTROL, &control) != 0) {
        // control_ keeps its old value, so the same bits are tried again at the next write.
        lastError_.store(errno);
        return;
    }
    control_ = wanted;
}

void ParallelPortDevice::Close(bool crash) {
    const int fd = fd_.exchange(-1);
    if (fd < 0) {
        return;
    }
    // A tick that took the descriptor before it was given up finishes its change first, so
    // that the release comes last (in a crash nothing may wait).
    while (!crash && busy_.load()) {
        sched_yield();
    }
    // INIT stays as it was: 0x07 becomes 0x0C.
    auto control = static_cast<unsigned char>((control_ | SelectIn) & ~StrobeAndAutofeed);
    ioctl(fd, PPWCONTROL, &control);
    ioctl(fd, PPRELEASE);
    close(fd);
    control_ = control;
}

} // namespace platform::live
