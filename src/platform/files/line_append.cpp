#include "platform/files/line_append.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/process/services.h"

namespace platform {
namespace {

// An injected fault stands in for the system call failing with that errno.
bool Faulted(FileOperation operation, int& error) {
    error = services.files->TakeFault(operation);
    return error != 0;
}

// Opens the file for appending, made empty when there is none; -1 with error set otherwise.
int OpenForAppend(std::string_view name, int& error) {
    if (Faulted(FileOperation::Open, error)) {
        return -1;
    }
    const FileName diskName = NameToWrite(name);
    const int fd = open(PathOf(diskName.View()).text, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC,
                        0644);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = EINVAL; // a device or a pipe in the file's place
        close(fd);
        return -1;
    }
    return fd;
}

// Whether a file of size bytes ends inside a line (its last byte no CR or LF).
bool EndsInsideLine(int fd, off_t size, int& error) {
    if (size == 0) {
        return false;
    }
    char last = 0;
    if (Faulted(FileOperation::Read, error)) {
        return false;
    }
    if (pread(fd, &last, 1, size - 1) != 1) {
        error = errno != 0 ? errno : EIO;
        return false;
    }
    return last != '\n' && last != '\r';
}

// Writes count bytes; done counts those that reached the file, also when it fails.
int WriteAll(int fd, const char* bytes, std::size_t count, std::size_t& done) {
    done = 0;
    while (done < count) {
        int error = 0;
        if (Faulted(FileOperation::Write, error)) {
            return error;
        }
        const ssize_t n = write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : ENOSPC;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The whole line, with the line end a file cut inside a line needs first, goes out in one
// write: on a file opened with O_APPEND another program's line can then come only before or
// after it, never between its text and its CR LF.
int WriteLineAndSync(int fd, off_t size, std::string_view text, std::size_t& written) {
    int error = 0;
    const bool lineEndFirst = EndsInsideLine(fd, size, error);
    if (error != 0) {
        return error;
    }
    char line[AppendedLineMaxBytes + 4];
    if (text.size() > AppendedLineMaxBytes) {
        return E2BIG;
    }
    std::size_t length = 0;
    if (lineEndFirst) {
        line[length++] = '\r';
        line[length++] = '\n';
    }
    std::memcpy(line + length, text.data(), text.size());
    length += text.size();
    line[length++] = '\r';
    line[length++] = '\n';
    if ((error = WriteAll(fd, line, length, written)) != 0) {
        return error;
    }
    if (Faulted(FileOperation::Sync, error)) {
        return error;
    }
    return fsync(fd) == 0 ? 0 : errno;
}

// The bytes of a line that failed (a full disk took part of it, the sync failed) are taken
// back: the file keeps what it had. Only while they are the file's last bytes: a line
// another program appended behind them is never cut.
void TakeBack(int fd, std::size_t written) {
    const off_t end = lseek(fd, 0, SEEK_CUR);
    struct stat now{};
    if (end < 0 || fstat(fd, &now) != 0 || now.st_size != end) {
        return;
    }
    if (ftruncate(fd, end - static_cast<off_t>(written)) == 0) {
        fsync(fd);
    }
}

} // namespace

int AppendLine(std::string_view name, std::string_view text) {
    int error = 0;
    const int fd = OpenForAppend(name, error);
    if (fd < 0) {
        return error;
    }
    // Another program appending to the same file (two contests learning into one call
    // database) waits for this line: the look at the file's last byte, the write and a take
    // back then see the file as this program left it. A reader of the file can see a line
    // of the other program half written (the size grows page by page), which would put a
    // stray line end first. Where the file system has no locks, the one write still keeps
    // the lines whole.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat info{};
    fstat(fd, &info);
    std::size_t written = 0;
    error = WriteLineAndSync(fd, info.st_size, text, written);
    if (error != 0 && written > 0) {
        TakeBack(fd, written);
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

int CreateEmptyFile(std::string_view name) {
    int error = 0;
    const int fd = OpenForAppend(name, error);
    if (fd >= 0 && close(fd) != 0) {
        error = errno;
    }
    return error;
}

int ProbeAppendable(std::string_view name) {
    int error = 0;
    if (Faulted(FileOperation::Open, error)) {
        return error;
    }
    const FilePath path = PathOf(NameToWrite(name).View());
    struct stat info{};
    if (stat(path.text, &info) != 0) {
        // No file yet: the first line creates it, so the folder must take a new file.
        if (errno != ENOENT) {
            return errno;
        }
        return access(services.files->Root(), W_OK) == 0 ? 0 : errno;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(info.st_mode)) {
        return EINVAL;
    }
    const int fd = open(path.text, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    close(fd);
    return 0;
}

} // namespace platform
