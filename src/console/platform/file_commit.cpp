/*
 * Replaces files so that the old content stays under its name until the new content is complete.
 * CreateTemporaryFor opens a hidden file, the caller writes to its descriptor, and CommitTemporary
 * syncs, closes and renames it in that order, or AbandonTemporary drops it. Existing files changed
 * in place go through OpenExisting and SyncAndClose instead. Failures end in FileFailure, after
 * the descriptor and the temporary file have been cleaned up, and the code counts on that call not
 * returning.
 */
#include "console/platform/file_commit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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

// The rename is an entry in the directory, so it is sure to survive a power loss only once the
// directory itself is synced. A failure here is not reported: the new file is already in place.
void SyncDirectory() {
    const int dirFd = open(services.files->Root(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

// The six characters that mkostemp puts behind a temporary file's name.
constexpr std::size_t TemporarySuffixLength = 6;

bool IsTemporarySuffix(std::string_view suffix) {
    if (suffix.size() != TemporarySuffixLength) {
        return false;
    }
    for (char c : suffix) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// Only a to z are folded; other bytes, such as those of accented letters, must be equal.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) {
            return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

// ".NAME.XXXXXX" for name, in any letter case.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    // For LOG.TXT the length is 7 + 2 + 6 = 15, as in .LOG.TXT.a1B2c3. Testing it first keeps the
    // index and the substrings below inside the entry.
    const std::size_t length = name.size() + 2 + TemporarySuffixLength;
    return entry.size() == length && entry.front() == '.' &&
           SameLetters(entry.substr(1, name.size()), name) && entry[name.size() + 1] == '.' &&
           IsTemporarySuffix(entry.substr(name.size() + 2));
}

} // namespace

void RemoveStaleTemporaries(std::string_view name) {
    DIR* directory = opendir(services.files->Root());
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(directory)) {
        if (IsTemporaryOf(entry->d_name, name)) {
            const FilePath path = PathOf(entry->d_name);
            struct stat info{};
            // lstat does not follow a symbolic link, so a link or directory that happens to have
            // such a name is left alone.
            if (lstat(path.text, &info) == 0 && S_ISREG(info.st_mode)) {
                unlink(path.text);
            }
        }
    }
    closedir(directory);
}

int CreateTemporaryFor(std::string_view name, FileName& finalName, FileName& tempName) {
    finalName = NameToWrite(name);
    int error = 0;
    if (Faulted(FileOperation::Create, error)) {
        FileFailure(FileOperation::Create, error);
    }
    char pattern[MaxFileNameLength + 16];
    // The dots and the suffix add eight characters and the terminator one, within the 16 spare
    // bytes of the buffer.
    std::snprintf(pattern, sizeof pattern, ".%s.XXXXXX", finalName.text);
    FilePath path = PathOf(pattern);
    const int fd = mkostemp(path.text, O_CLOEXEC);
    if (fd < 0) {
        FileFailure(FileOperation::Create, errno);
    }
    // mkostemp has written the chosen suffix into path, so the temporary name can be taken only
    // now; the + 1 in the copy below brings the terminator along.
    const char* slash = std::strrchr(path.text, '/');
    const char* base = slash != nullptr ? slash + 1 : path.text;
    tempName.length = std::strlen(base);
    std::memcpy(tempName.text, base, tempName.length + 1);
    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat info{};
    const mode_t mode = stat(PathOf(finalName.View()).text, &info) == 0 ? (info.st_mode & 07777)
                                                                         : 0644;
    // mkostemp creates the file with mode 0600, so the mode must be set explicitly; fchmod is not
    // narrowed by the umask.
    fchmod(fd, mode);
    return fd;
}

void CommitTemporary(int fd, const FileName& finalName, const FileName& tempName) {
    int error = 0;
    // An injected fault skips the real fsync and leaves its number in error; otherwise error is
    // still 0 and errno is taken. That must happen before the clean-up, whose close and unlink can
    // overwrite errno.
    if (Faulted(FileOperation::Sync, error) || fsync(fd) != 0) {
        if (error == 0) {
            error = errno;
        }
        AbandonTemporary(fd, tempName);
        FileFailure(FileOperation::Sync, error);
    }
    // After a failed close the descriptor must not be closed again, so only the name is removed
    // here, not through AbandonTemporary.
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

// A negative descriptor or an empty name is skipped, so a caller may pass a half that it does not
// hold.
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
        // Without a match there is no name to copy below, so control must not come back from this
        // call.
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
