// A library for LD_PRELOAD that gives a pseudo-terminal (or any file) the ioctls of a serial
// port's modem lines and of a ppdev parallel port, so that the live port devices can be
// tested on their real system calls without the hardware. Linux pseudo-terminals have no
// modem lines: TIOCMGET and friends fail on them with ENOTTY, and so does every ppdev call.
// Where the real ioctl fails so, this library answers instead, keeps the lines of each file
// descriptor, and appends one line per call to the file named by PORT_SHIM_LOG:
//     TIOCMSET dtr=1 rts=0 out2=1      the modem lines after the call
//     PPWCONTROL 09                    the control byte after the call (hex)
//     close                            a descriptor the library answered for was closed
// A descriptor starts as Linux leaves a serial port after open (DTR, RTS and OUT2 raised) or
// as ppdev leaves a claimed port (control 0Ch). PORT_SHIM_FAIL=NAME:N makes the N-th call
// (from 1) of the ioctl NAME fail with EIO, as a serial adapter pulled out would.
//
// For timing measurements, PORT_SHIM_TIMES=1 puts the monotonic time of each call in front
// of its line ("1234.567890123 TIOCMBIS dtr=1 rts=0 out2=1"), taken before the line is
// written; and PORT_SHIM_ALIAS=FROM=TO opens the path TO wherever the program opens FROM,
// for programs that accept only device names of their own kind (/dev/ttyS7, say).

#include <cerrno>
#include <cstdarg>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int MaxFd = 4096;
constexpr int Dtr = TIOCM_DTR;
constexpr int Rts = TIOCM_RTS;
constexpr int Out2 = 0x4000;
constexpr int OutputLines = Dtr | Rts | 0x2000 | Out2 | 0x8000;

struct FdState {
    bool known = false;
    bool claimed = false;
    int lines = Dtr | Rts | Out2;
    unsigned char control = 0x0C;
};

FdState fds[MaxFd];
int callCounts[8];

using IoctlFunction = int (*)(int, unsigned long, ...);
using CloseFunction = int (*)(int);

IoctlFunction RealIoctl() {
    static auto real = reinterpret_cast<IoctlFunction>(dlsym(RTLD_NEXT, "ioctl"));
    return real;
}

CloseFunction RealClose() {
    static auto real = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
    return real;
}

void Log(const char* message) {
    const char* path = std::getenv("PORT_SHIM_LOG");
    if (path == nullptr) {
        return;
    }
    char stamped[128];
    const char* text = message;
    if (const char* times = std::getenv("PORT_SHIM_TIMES"); times != nullptr && times[0] == '1') {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::snprintf(stamped, sizeof stamped, "%lld.%09ld %s", static_cast<long long>(now.tv_sec),
                      now.tv_nsec, message);
        text = stamped;
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    ssize_t written = write(fd, text, std::strlen(text));
    (void)written;
    RealClose()(fd);
}

void LogLines(const char* name, const FdState& state) {
    char text[80];
    std::snprintf(text, sizeof text, "%s dtr=%d rts=%d out2=%d\n", name,
                  (state.lines & Dtr) != 0, (state.lines & Rts) != 0, (state.lines & Out2) != 0);
    Log(text);
}

void LogControl(const char* name, const FdState& state) {
    char text[40];
    std::snprintf(text, sizeof text, "%s %02x\n", name, state.control);
    Log(text);
}

// Whether this call is the one PORT_SHIM_FAIL asks to fail.
bool FailThisCall(const char* name, int slot) {
    const int count = ++callCounts[slot];
    const char* fail = std::getenv("PORT_SHIM_FAIL");
    if (fail == nullptr) {
        return false;
    }
    const char* colon = std::strchr(fail, ':');
    if (colon == nullptr || static_cast<std::size_t>(colon - fail) != std::strlen(name) ||
        std::strncmp(fail, name, std::strlen(name)) != 0) {
        return false;
    }
    return std::atoi(colon + 1) == count;
}

struct Request {
    unsigned long request;
    const char* name;
};
const Request Requests[] = {{TIOCMGET, "TIOCMGET"},     {TIOCMSET, "TIOCMSET"},
                            {TIOCMBIS, "TIOCMBIS"},     {TIOCMBIC, "TIOCMBIC"},
                            {PPCLAIM, "PPCLAIM"},       {PPRELEASE, "PPRELEASE"},
                            {PPRCONTROL, "PPRCONTROL"}, {PPWCONTROL, "PPWCONTROL"}};

int Answer(int fd, int slot, void* argument) {
    FdState& state = fds[fd];
    if (!state.known) {
        state = FdState{};
        state.known = true;
    }
    const unsigned long request = Requests[slot].request;
    const char* name = Requests[slot].name;
    if (FailThisCall(name, slot)) {
        char text[64];
        std::snprintf(text, sizeof text, "%s failed\n", name);
        Log(text);
        errno = EIO;
        return -1;
    }
    auto* value = static_cast<int*>(argument);
    switch (request) {
    case TIOCMGET:
        *value = state.lines;
        LogLines(name, state);
        return 0;
    case TIOCMSET:
        state.lines = (state.lines & ~OutputLines) | (*value & OutputLines);
        LogLines(name, state);
        return 0;
    case TIOCMBIS:
        state.lines |= *value & OutputLines;
        LogLines(name, state);
        return 0;
    case TIOCMBIC:
        state.lines &= ~(*value & OutputLines);
        LogLines(name, state);
        return 0;
    default:
        break;
    }
    if (request == PPCLAIM) {
        state.claimed = true;
        Log("PPCLAIM\n");
        return 0;
    }
    if (!state.claimed) {
        // ppdev refuses the port's registers and its release to a caller that has not
        // claimed it.
        char text[64];
        std::snprintf(text, sizeof text, "%s unclaimed\n", name);
        Log(text);
        errno = EINVAL;
        return -1;
    }
    if (request == PPRELEASE) {
        state.claimed = false;
        Log("PPRELEASE\n");
        return 0;
    }
    auto* byte = static_cast<unsigned char*>(argument);
    if (request == PPRCONTROL) {
        *byte = state.control;
    } else {
        state.control = *byte;
    }
    LogControl(name, state);
    return 0;
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

// The path to open instead of path, as PORT_SHIM_ALIAS asks.
const char* Aliased(const char* path) {
    static char to[512];
    const char* alias = std::getenv("PORT_SHIM_ALIAS");
    if (alias == nullptr || path == nullptr) {
        return path;
    }
    const char* equals = std::strchr(alias, '=');
    if (equals == nullptr || std::strlen(path) != static_cast<std::size_t>(equals - alias) ||
        std::strncmp(path, alias, static_cast<std::size_t>(equals - alias)) != 0) {
        return path;
    }
    std::snprintf(to, sizeof to, "%s", equals + 1);
    return to;
}

mode_t ModeArgument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

int OpenAliased(const char* symbol, const char* path, int flags, mode_t mode) {
    static auto realOpen = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    static auto realOpen64 = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open64"));
    const OpenFunction real = std::strcmp(symbol, "open64") == 0 ? realOpen64 : realOpen;
    return real(Aliased(path), flags, mode);
}

int OpenAtAliased(const char* symbol, int dirfd, const char* path, int flags, mode_t mode) {
    static auto realOpenAt = reinterpret_cast<OpenAtFunction>(dlsym(RTLD_NEXT, "openat"));
    static auto realOpenAt64 = reinterpret_cast<OpenAtFunction>(dlsym(RTLD_NEXT, "openat64"));
    const OpenAtFunction real = std::strcmp(symbol, "openat64") == 0 ? realOpenAt64 : realOpenAt;
    return real(dirfd, Aliased(path), flags, mode);
}

} // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAliased("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAliased("open64", path, flags, mode);
}

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAtAliased("openat", dirfd, path, flags, mode);
}

extern "C" int openat64(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAtAliased("openat64", dirfd, path, flags, mode);
}

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);

    int slot = -1;
    for (int i = 0; i < static_cast<int>(sizeof Requests / sizeof Requests[0]); ++i) {
        if (Requests[i].request == request) {
            slot = i;
        }
    }
    if (slot < 0 || fd < 0 || fd >= MaxFd) {
        return RealIoctl()(fd, request, argument);
    }
    if (!fds[fd].known) {
        const int result = RealIoctl()(fd, request, argument);
        if (result == 0 || errno != ENOTTY) {
            return result;
        }
    }
    return Answer(fd, slot, argument);
}

extern "C" int close(int fd) {
    if (fd >= 0 && fd < MaxFd && fds[fd].known) {
        fds[fd] = FdState{};
        Log("close\n");
    }
    return RealClose()(fd);
}
