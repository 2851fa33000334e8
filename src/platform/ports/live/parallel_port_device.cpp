/*
 * Drives a parallel port's control lines through ppdev ioctls. Prepare claims the port and sets a
 * key-up state, Apply writes changed values, and Release sets the lines to rest before giving up
 * the claim. control_ carries the last known bits between them.
 */
#include "platform/ports/live/parallel_port_device.h"
#include "platform/process/reason.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace platform::live {
namespace {

constexpr int ControlBits = 0x0F; // STROBE, AUTOFEED, INIT, SELECT IN
constexpr int SelectIn = 0x08;
constexpr int StrobeAndAutofeed = 0x03;

} // namespace

int ParallelPortDevice::OpenFlags() const {
    return O_RDWR | O_CLOEXEC;
}

bool ParallelPortDevice::Prepare(int fd, char* reason, std::size_t reasonSize) {
    if (ioctl(fd, PPCLAIM) != 0) {
        // Kept at once, since later calls may overwrite errno.
        const int error = errno;
        if (error == ENOTTY || error == EINVAL) {
            FormatReason(reason, reasonSize, "%s to nie port rownolegly", Path().c_str());
        } else {
            DeviceFailure(reason, reasonSize, Path(), "port nie przejety", error);
        }
        return false;
    }
    unsigned char control = 0;
    if (ioctl(fd, PPRCONTROL, &control) != 0) {
        // If the register cannot be read, the port starts from SELECT IN alone.
        control = 0;
    }
    control = static_cast<unsigned char>((control & ControlBits) | SelectIn);
    if (ioctl(fd, PPWCONTROL, &control) != 0) {
        DeviceFailure(reason, reasonSize, Path(), "blad zapisu linii", errno);
        // The claim is given back here because the open fails after it was made.
        ioctl(fd, PPRELEASE);
        return false;
    }
    control_ = control;
    return true;
}

void ParallelPortDevice::Apply(int fd, std::uint8_t value) {
    const int wanted = value & ControlBits;
    if (wanted == control_) {
        return;
    }
    auto control = static_cast<unsigned char>(wanted);
    if (ioctl(fd, PPWCONTROL, &control) != 0) {
        // control_ keeps the old value, so asking for the same value again repeats the write.
        NoteError(errno);
        return;
    }
    control_ = wanted;
}

void ParallelPortDevice::Release(int fd, bool /*crash*/) {
    // With control_ at 07h this writes 0Ch: SELECT IN is set, STROBE and AUTOFEED are cleared and
    // INIT stays.
    auto control = static_cast<unsigned char>((control_ | SelectIn) & ~StrobeAndAutofeed);
    ioctl(fd, PPWCONTROL, &control);
    ioctl(fd, PPRELEASE);
    control_ = control;
}

} // namespace platform::live
