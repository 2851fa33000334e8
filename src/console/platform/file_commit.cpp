#include "console/platform/file_commit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/platform/runtime_error.h"
#include "console/platform/services.h"

namespace platform {
namespace {

// An injected fault stands in for the system call failing with that errno.
bool Faulted(FileOperation operation, int& error) {
    const int fault = services.files->TakeFault(operation);
    if (fault != 0) {
        error = fault;
        return true;
    }
    return false;
}

void SyncDirectory() {
    const int dirFd = open(services.files->Root(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

} // namespace

int CreateTemporaryFor(std::string_view name, FileName& finalName, FileName& tempName) {
    finalName = NameToWrite(name);
    int error = 0;
    if (Faulted(FileOperation::Create, error)) {
        FileFailure(FileOperation::Create, error);
    }
    char pattern[MaxFileNameLength + 16];
    std::snprintf(pattern, sizeof pattern, ".%s.XXXXXX", finalName.text);
    FilePath path = PathOf(pattern);
    const int fd = mkostemp(path.text, O_CLOEXEC);
    if (fd < 0) {
        FileFailure(FileOperation::Create, errno);
    }
    const char* slash = std::strrchr(path.text, '/');
    const char* base = slash != nullptr ? slash + 1 : path.text;
    tempName.length = std::strlen(base);
    std::memcpy(tempName.text, base, tempName.length + 1);
    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat info{};
    const mode_t mode = stat(PathOf(finalName.View()).text, &info) == 0 ? (info.st_mode & 07777)
                                                                         : 0644;
    fchmod(fd, mode);
    return fd;
}

void CommitTemporary(int fd, const FileName& finalName, const FileName& tempName) {
    int error = 0;
    if (Faulted(FileOperation::Sync, error) || fsync(fd) != 0) {
        if (error == 0) {
            error = errno;
        }
        AbandonTemporary(fd, tempName);
        FileFailure(FileOperation::Sync, error);
    }
    if (close(fd) != 0) {
        error = errno;
        unlink(PathOf(tempName.View()).text);
        FileFailure(FileOperation::Close, error);
    }
    if (Faulted(FileOperation::Rename, error) ||
        rename(PathOf(tempName.View()).text, PathOf(finalName.View()).text) != 0) {
        if (error == 0) {
            error = errno;
        }
        unlink(PathOf(tempName.View()).text);
        FileFailure(FileOperation::Rename, error);
    }
    SyncDirectory();
}

void AbandonTemporary(int fd, const FileName& tempName) {
    if (fd >= 0) {
        close(fd);
    }
    if (tempName.length > 0) {
        unlink(PathOf(tempName.View()).text);
    }
}

int OpenExisting(std::string_view name, int flags, FileName& diskName) {
    int error = 0;
    if (Faulted(FileOperation::Open, error)) {
        FileFailure(FileOperation::Open, error);
    }
    const auto existing = FindExistingName(name);
    if (!existing) {
        FileFailure(FileOperation::Open, ENOENT);
    }
    diskName = *existing;
    const int fd = open(PathOf(diskName.View()).text, flags | O_CLOEXEC);
    if (fd < 0) {
        FileFailure(FileOperation::Open, errno);
    }
    return fd;
}

void SyncAndClose(int fd) {
    int error = 0;
    if (Faulted(FileOperation::Sync, error) || fsync(fd) != 0) {
        if (error == 0) {
            error = errno;
        }
        close(fd);
        FileFailure(FileOperation::Sync, error);
    }
    if (close(fd) != 0) {
        FileFailure(FileOperation::Close, errno);
    }
}

} // namespace platform
