// Drives one live port device through a list of steps, for the port device tests, which run
// it under the ioctl library (port_ioctl_shim.cpp). Before each step it appends "# STEP" to
// the log named by PORT_SHIM_LOG, so the log shows which system calls each step made:
//     port_line_driver serial|parallel PATH STEP...
// Steps: open, wHH (write the register, HH in hex), close, crash-close, last-error,
// nohupcl (clear the terminal's hang-up-on-close flag through a descriptor of its own),
// hupcl? (note whether the flag is set).
// Exit code 0 when every step was understood.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <string>
#include <unistd.h>

#include "platform/ports/live/parallel_port_device.h"
#include "platform/ports/live/serial_port_device.h"

namespace {

void Note(const std::string& text) {
    const char* path = std::getenv("PORT_SHIM_LOG");
    if (path == nullptr) {
        return;
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const std::string line = "# " + text + "\n";
        ssize_t written = write(fd, line.data(), line.size());
        (void)written;
        close(fd);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s serial|parallel PATH STEP...\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    std::unique_ptr<platform::live::SerialPortDevice> serial;
    std::unique_ptr<platform::live::ParallelPortDevice> parallel;
    platform::PortDevice* device = nullptr;
    if (kind == "serial") {
        serial = std::make_unique<platform::live::SerialPortDevice>(argv[2]);
        device = serial.get();
    } else if (kind == "parallel") {
        parallel = std::make_unique<platform::live::ParallelPortDevice>(argv[2]);
        device = parallel.get();
    } else {
        std::fprintf(stderr, "%s: unknown kind %s\n", argv[0], argv[1]);
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        Note(step);
        if (step == "open") {
            char reason[200] = "";
            Note(device->Open(reason, sizeof reason) ? "open ok"
                                                     : std::string("open failed: ") + reason);
        } else if (step.size() == 3 && step[0] == 'w') {
            device->WriteRegister(
                static_cast<std::uint8_t>(std::strtoul(step.c_str() + 1, nullptr, 16)));
        } else if (step == "close") {
            device->Close(false);
        } else if (step == "crash-close") {
            device->Close(true);
        } else if (step == "nohupcl" || step == "hupcl?") {
            const int fd = open(argv[2], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            termios settings{};
            if (fd < 0 || tcgetattr(fd, &settings) != 0) {
                Note("no termios");
            } else if (step == "nohupcl") {
                settings.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
                tcsetattr(fd, TCSANOW, &settings);
            } else {
                Note((settings.c_cflag & HUPCL) != 0 ? "hupcl on" : "hupcl off");
            }
            if (fd >= 0) {
                close(fd);
            }
        } else if (step == "last-error") {
            const int error = serial ? serial->LastError() : parallel->LastError();
            Note("last error " + std::string(error != 0 ? std::strerror(error) : "none"));
        } else {
            std::fprintf(stderr, "%s: unknown step %s\n", argv[0], step.c_str());
            return 2;
        }
    }
    return 0;
}
