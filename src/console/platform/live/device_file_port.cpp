/*
 * Opens, drives and closes a device file that the tick level and the foreground share through
 * atomics. Open publishes the descriptor only after Prepare has succeeded, WriteRegister borrows
 * it through Use, and Close takes it back before releasing the device.
 */
#include "console/platform/live/device_file_port.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "console/platform/live/system_error_text.h"

namespace platform::live {

void DeviceFailure(char* reason, std::size_t reasonSize, const std::string& path,
                   const char* what, int error) {
    if (what == nullptr || *what == '\0') {
        std::snprintf(reason, reasonSize, "%s: %s", path.c_str(), SystemErrorText(error));
    } else {
        std::snprintf(reason, reasonSize, "%s: %s: %s", path.c_str(), what,
                      SystemErrorText(error));
    }
}

void DeviceFilePort::OpenFailure(char* reason, std::size_t reasonSize, int error) const {
    DeviceFailure(reason, reasonSize, path_, nullptr, error);
}

bool DeviceFilePort::Failed(char* reason, std::size_t reasonSize) const {
    const int error = lastError_.load();
    if (error == 0) {
        return false;
    }
    DeviceFailure(reason, reasonSize, path_, nullptr, error);
    return true;
}

void DeviceFilePort::NoteError(int error) {
    // Only the change from 0 raises the event; later errors replace the number silently until Open
    // resets it.
    if (error != 0 && lastError_.exchange(error) == 0) {
        NotePortEvent();
    }
}

bool DeviceFilePort::Open(char* reason, std::size_t reasonSize) {
    if (IsOpen()) {
        return true;
    }
    const int fd = open(path_.c_str(), OpenFlags(), 0644);
    if (fd < 0) {
        OpenFailure(reason, reasonSize, errno);
        return false;
    }
    if (!Prepare(fd, reason, reasonSize)) {
        close(fd);
        return false;
    }
    // Cleared before the descriptor is published, so that an error from the first write is not
    // wiped out.
    lastError_.store(0);
    fd_.store(fd);
    return true;
}

void DeviceFilePort::WriteRegister(std::uint8_t value) {
    const Use use(*this);
    // On a closed device the value is dropped.
    if (use.Fd() >= 0) {
        Apply(use.Fd(), value);
    }
}

void DeviceFilePort::Close(bool crash) {
    // The exchange lets only one caller go on to release and close. Use sets busy_ before it loads
    // the descriptor, so it either sees -1 or is seen by the wait below.
    const int fd = fd_.exchange(-1);
    if (fd < 0) {
        return;
    }
    // A tick that took the descriptor before it was given up finishes its change first, so
    // that the release comes last (in a crash nothing may wait).
    while (!crash && busy_.load()) {
        sched_yield();
    }
    Release(fd, crash);
    close(fd);
}

} // namespace platform::live
