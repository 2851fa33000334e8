/*
 * Replaces a file by writing a hidden temporary file beside it and renaming that over the old one,
 * so the old content stays in place until the new is complete. CreateTemporaryFor fills the
 * RewritePaths and gives the descriptor, the caller writes to it, and either CommitTemporary or
 * AbandonTemporary ends the rewrite. CopyFile takes this whole path itself, while ProbeWritable
 * only tries its first steps. Faulted is asked ahead of the main system calls, so an injected
 * errno takes the same way as a real one. Failures are cleaned up first and then handed to
 * FileFailure.
 */
#include "platform/files/file_commit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process/runtime_error.h"
#include "platform/process/services.h"

namespace platform {
namespace {

// An injected fault stands in for the system call failing with that errno.
bool Faulted(FileOperation operation, int& error) {
    const int fault = services.files->TakeFault(operation);
    // Without a fault, error is left as it was. CommitTemporary and SyncAndClose depend on this:
    // an error still 0 after a failure tells them to read errno.
    if (fault != 0) {
        error = fault;
        return true;
    }
    return false;
}

// A temporary file is named ".NAME.talmir-XXXXXX": the marker tells it from a user's own
// hidden files (".TEST.LOG.backup"), and mkostemp puts six letters or digits behind it.
constexpr std::string_view TemporaryMarker = ".talmir-";
// Must equal the number of X letters in the template that MakeTemporary builds, or leftovers are
// no longer recognised.
constexpr std::size_t TemporarySuffixLength = 6;

// Exactly six ASCII letters or digits pass: "a1B2c3" does, "a1-2c3" and "a1B2c" do not.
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

// The name whose temporary file the entry is (".NAME.talmir-XXXXXX" gives NAME), or empty
// when the entry is no temporary file of the program.
std::string_view TemporaryOf(std::string_view entry) {
    // The marker has 8 characters and the suffix 6, so the tail is 14. An entry needs at least 16:
    // the leading dot, one character of the name and the tail.
    const std::size_t tail = TemporaryMarker.size() + TemporarySuffixLength;
    if (entry.size() <= 1 + tail || entry.front() != '.' ||
        entry.substr(entry.size() - tail, TemporaryMarker.size()) != TemporaryMarker ||
        !IsTemporarySuffix(entry.substr(entry.size() - TemporarySuffixLength))) {
        return {};
    }
    // For ".TEST.LOG.talmir-a1B2c3", 23 characters long, this takes 23 - 1 - 14 = 8 characters
    // from position 1: "TEST.LOG".
    return entry.substr(1, entry.size() - 1 - tail);
}

} // namespace

// The pattern is matched against the name inside the entry, so "*.LOG" finds
// ".TEST.LOG.talmir-a1B2c3". A temporary file still being written looks just like a leftover, so
// no rewrite of a matching name may be under way. A file that cannot be removed is passed over.
void RemoveStaleTemporaries(std::string_view pattern) {
    DIR* directory = opendir(services.files->Root());
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name = TemporaryOf(entry->d_name);
        if (!name.empty() && MatchesPattern(name, pattern)) {
            const FilePath path = PathOf(entry->d_name);
            struct stat info{};
            // lstat does not follow links, so a symbolic link or a directory with such a name
            // stays.
            if (lstat(path.text, &info) == 0 && S_ISREG(info.st_mode)) {
                unlink(path.text);
            }
        }
    }
    closedir(directory);
}

namespace {

// The directory part of a path ("." for a bare name) and the name behind its last slash.
void SplitPath(const char* path, FilePath& directory, std::string_view& base) {
    // "/logs/TEST.LOG" gives "/logs" and "TEST.LOG". The base is a view into path, which must
    // outlive it.
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::snprintf(directory.text, sizeof directory.text, ".");
        base = path;
        return;
    }
    // For "/NAME" the length is 0. One character is copied all the same, so that the directory is
    // "/" and not an empty string.
    const auto length = static_cast<int>(slash - path);
    const int written = std::snprintf(directory.text, sizeof directory.text, "%.*s",
                                      length == 0 ? 1 : length, path);
    (void)written; // the directory of a path that fits fits too
    base = slash + 1;
}

// The file a rewrite of the entry replaces: the entry itself, or for a symbolic link the
// file it points to (which need not exist yet).
FilePath RewriteTarget(const FileName& diskName) {
    FilePath path = PathOf(diskName.View());
    struct stat info{};
    // A missing entry and an ordinary file are their own target. Only a link is followed, because
    // a rename onto the link's path would put a plain file in its place.
    if (lstat(path.text, &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    FilePath resolved;
    if (realpath(path.text, resolved.text) != nullptr) {
        return resolved;
    }
    // A dangling link: the target it names, relative to the link's own folder.
    char target[sizeof resolved.text];
    // readlink writes no terminating zero, so one byte of the buffer is kept back for it.
    const ssize_t n = readlink(path.text, target, sizeof target - 1);
    if (n <= 0) {
        return path;
    }
    target[n] = '\0';
    // With the root "/logs", a link to "old/T.LOG" gives "/logs/old/T.LOG"; an absolute target is
    // taken as it stands.
    const int length = target[0] == '/'
                           ? std::snprintf(resolved.text, sizeof resolved.text, "%s", target)
                           : std::snprintf(resolved.text, sizeof resolved.text, "%s/%s",
                                           services.files->Root(), target);
    return length > 0 && static_cast<std::size_t>(length) < sizeof resolved.text ? resolved : path;
}

// Makes the temporary file beside paths.finalPath; -1 with errno set when it cannot.
int MakeTemporary(RewritePaths& paths) {
    // The temporary file goes into the final file's own directory, because rename cannot move a
    // file to another file system.
    FilePath directory;
    std::string_view base;
    SplitPath(paths.finalPath.text, directory, base);
    const int length =
        std::snprintf(paths.tempPath.text, sizeof paths.tempPath.text, "%s/.%.*s%.*sXXXXXX",
                      directory.text, static_cast<int>(base.size()), base.data(),
                      static_cast<int>(TemporaryMarker.size()), TemporaryMarker.data());
    // A template cut short would have lost its X letters, so it is refused before mkostemp sees
    // it. On success mkostemp writes the real name over the X letters in tempPath.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof paths.tempPath.text) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return mkostemp(paths.tempPath.text, O_CLOEXEC);
}

// Makes the rename itself last through a crash. Failures are passed over, since the new file
// already stands under its name.
void SyncDirectoryOf(const FilePath& file) {
    FilePath directory;
    std::string_view base;
    SplitPath(file.text, directory, base);
    const int dirFd = open(directory.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

} // namespace

int CreateTemporaryFor(std::string_view name, RewritePaths& paths) {
    paths.name = NameToWrite(name);
    paths.tempPath.text[0] = '\0';
    int error = 0;
    if (Faulted(FileOperation::Create, error)) {
        FileFailure(FileOperation::Create, error, paths.name.View());
    }
    paths.finalPath = RewriteTarget(paths.name);
    const int fd = MakeTemporary(paths);
    if (fd < 0) {
        // The buffer may still hold the unused template; empty means that there is no file for
        // AbandonTemporary to remove.
        paths.tempPath.text[0] = '\0';
        FileFailure(FileOperation::Create, errno, paths.name.View());
    }
    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat info{};
    // mkostemp creates the file with mode 0600, so the mode has to be set explicitly: a file of
    // 0640 stays 0640 after its rewrite.
    const mode_t mode = stat(paths.finalPath.text, &info) == 0 ? (info.st_mode & 07777) : 0644;
    fchmod(fd, mode);
    return fd;
}

// The data is synced before the rename, or a crash could leave the final name on incomplete
// content. The descriptor is used up whatever the outcome.
void CommitTemporary(int fd, const RewritePaths& paths) {
    int error = 0;
    if (Faulted(FileOperation::Sync, error) || fsync(fd) != 0) {
        // errno is saved before AbandonTemporary, whose close and unlink may change it.
        if (error == 0) {
            error = errno;
        }
        AbandonTemporary(fd, paths);
        FileFailure(FileOperation::Sync, error, paths.name.View());
    }
    // After a failed close the descriptor must not be closed again, so only the file is removed
    // here, without AbandonTemporary.
    if (close(fd) != 0) {
        error = errno;
        unlink(paths.tempPath.text);
        FileFailure(FileOperation::Close, error, paths.name.View());
    }
    if (Faulted(FileOperation::Rename, error) ||
        rename(paths.tempPath.text, paths.finalPath.text) != 0) {
        if (error == 0) {
            error = errno;
        }
        unlink(paths.tempPath.text);
        FileFailure(FileOperation::Rename, error, paths.name.View());
    }
    SyncDirectoryOf(paths.finalPath);
}

void AbandonTemporary(int fd, const RewritePaths& paths) {
    if (fd >= 0) {
        close(fd);
    }
    if (paths.tempPath.text[0] != '\0') {
        unlink(paths.tempPath.text);
    }
}

// The source is opened first, so a missing one ends the copy before a temporary file exists. The
// target keeps its old content until the commit.
void CopyFile(std::string_view from, std::string_view to) {
    FileName source;
    const int in = OpenExisting(from, O_RDONLY, source);
    RewritePaths paths;
    const int out = CreateTemporaryFor(to, paths);
    char buffer[8192];
    for (;;) {
        int error = 0;
        ssize_t n = -1;
        if (!Faulted(FileOperation::Read, error)) {
            do {
                n = read(in, buffer, sizeof buffer);
            } while (n < 0 && errno == EINTR);
            error = n < 0 ? errno : 0;
        }
        if (error != 0) {
            close(in);
            AbandonTemporary(out, paths);
            FileFailure(FileOperation::Read, error, source.View());
        }
        if (n == 0) {
            break;
        }
        // A write may take only part of the block: if 5000 of 8192 bytes are taken, the next pass
        // writes 3192 from offset 5000.
        for (ssize_t done = 0; done < n;) {
            ssize_t written = -1;
            if (!Faulted(FileOperation::Write, error)) {
                written = write(out, buffer + done, static_cast<std::size_t>(n - done));
                // A write of 0 bytes counts as a full disk; otherwise the loop could go round
                // without progress.
                error = written < 0 ? errno : (written == 0 ? ENOSPC : 0);
            }
            if (error == EINTR) {
                continue;
            }
            if (error != 0) {
                close(in);
                AbandonTemporary(out, paths);
                FileFailure(FileOperation::Write, error, paths.name.View());
            }
            done += written;
        }
    }
    close(in);
    CommitTemporary(out, paths);
}

// Returns 0 or an errno and raises no run-time error, so the caller decides what a refusal means.
int ProbeWritable(std::string_view name) {
    int error = 0;
    RewritePaths paths;
    paths.name = NameToWrite(name);
    if (FindExistingName(name)) {
        if (Faulted(FileOperation::Open, error)) {
            return error;
        }
        const FilePath path = PathOf(paths.name.View());
        struct stat info{};
        // stat follows links, so a dangling link skips this part and is tested by the temporary
        // file beside its target.
        if (stat(path.text, &info) == 0) {
            if (S_ISDIR(info.st_mode)) {
                return EISDIR;
            }
            // Refused before the open, which on a named pipe could wait for a reader.
            if (!S_ISREG(info.st_mode)) {
                return EINVAL;
            }
            // Opened for writing without truncating: the file does not change.
            const int fd = open(path.text, O_WRONLY | O_CLOEXEC);
            if (fd < 0) {
                return errno;
            }
            close(fd);
        }
    }
    // Every rewrite makes a temporary file beside the file it replaces.
    if (Faulted(FileOperation::Create, error)) {
        return error;
    }
    paths.finalPath = RewriteTarget(paths.name);
    const int fd = MakeTemporary(paths);
    if (fd < 0) {
        return errno;
    }
    close(fd);
    unlink(paths.tempPath.text);
    return 0;
}

int OpenExisting(std::string_view name, int flags, FileName& diskName) {
    int error = 0;
    if (Faulted(FileOperation::Open, error)) {
        FileFailure(FileOperation::Open, error, name);
    }
    const auto existing = FindExistingName(name);
    if (!existing) {
        FileFailure(FileOperation::Open, ENOENT, name);
    }
    // Set before the open, so a failure there names the file as it is spelled on disk.
    diskName = *existing;
    const int fd = open(PathOf(diskName.View()).text, flags | O_CLOEXEC);
    if (fd < 0) {
        FileFailure(FileOperation::Open, errno, diskName.View());
    }
    return fd;
}

// The descriptor is closed on the failing path too; the caller must not use it afterwards.
void SyncAndClose(int fd, std::string_view name) {
    int error = 0;
    if (Faulted(FileOperation::Sync, error) || fsync(fd) != 0) {
        if (error == 0) {
            error = errno;
        }
        close(fd);
        FileFailure(FileOperation::Sync, error, name);
    }
    if (close(fd) != 0) {
        FileFailure(FileOperation::Close, errno, name);
    }
}

} // namespace platform
