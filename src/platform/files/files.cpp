/*
 * Finds files by name in the directory services.files->Root(), ignoring ASCII letter case, and
 * turns failed file operations into run-time errors. A name given by the program goes through
 * FindExistingName or NameToWrite to get its spelling on disk, and PathOf then makes the path for
 * the system call. DirectorySearch lists the entries that fit a pattern, in sorted order.
 * FileFailure is the common end of failed operations: it stores a readable detail and picks the
 * error code from the errno and the operation.
 */
#include "platform/files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "platform/process/exit_path.h"
#include "platform/process/runtime_error.h"
#include "platform/process/services.h"

namespace platform {
namespace {

// Only a to z change, whatever the locale; other bytes compare as they are.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A longer text is cut at MaxFileNameLength, and the terminating zero comes behind it.
FileName MakeName(std::string_view text) {
    FileName name;
    name.length = std::min(text.size(), MaxFileNameLength);
    std::memcpy(name.text, text.data(), name.length);
    name.text[name.length] = '\0';
    return name;
}

// Compares one character and recurses on the rest; both must run out together. A dot is an
// ordinary character here, so "*.*" does not match "README".
bool MatchFrom(std::string_view name, std::string_view pattern) {
    if (pattern.empty()) {
        return name.empty();
    }
    if (pattern.front() == '*') {
        // The star tries every length from none to the whole rest. For "*.LOG" on "TEST.LOG" the
        // match comes at skip 4; the last value, name.size(), lets "TEST*" match "TEST".
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (MatchFrom(name.substr(skip), pattern.substr(1))) {
                return true;
            }
        }
        return false;
    }
    if (name.empty()) {
        return false;
    }
    if (pattern.front() != '?' && UpperAscii(pattern.front()) != UpperAscii(name.front())) {
        return false;
    }
    return MatchFrom(name.substr(1), pattern.substr(1));
}

// Read-only looks at the owner's write bit alone, and hidden at a leading dot. A regular file
// ".OLD" of mode 0444 gets archive, read-only and hidden.
std::uint8_t AttributesOf(const struct stat& info, std::string_view name) {
    std::uint8_t attributes = 0;
    if (S_ISDIR(info.st_mode)) {
        attributes |= AttributeDirectory;
    } else {
        attributes |= AttributeArchive;
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        attributes |= AttributeReadOnly;
    }
    if (!name.empty() && name.front() == '.') {
        attributes |= AttributeHidden;
    }
    return attributes;
}

} // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) {
            return false;
        }
    }
    return true;
}


bool MatchesPattern(std::string_view name, std::string_view pattern) {
    return MatchFrom(name, pattern);
}

// Makes no lookup, so the name must already be spelled as on disk. A path too long for the buffer
// is cut.
FilePath PathOf(std::string_view diskName) {
    FilePath path;
    std::snprintf(path.text, sizeof path.text, "%s/%.*s", services.files->Root(),
                  static_cast<int>(diskName.size()), diskName.data());
    return path;
}

// Entries of every kind count, directories and dangling links included. Without an exact match the
// first case-folded one is kept, in the order readdir gives, while the loop goes on looking for
// the exact one. Empty and overlong names find nothing.
std::optional<FileName> FindExistingName(std::string_view name) {
    if (name.empty() || name.size() > MaxFileNameLength) {
        return std::nullopt;
    }
    DIR* directory = opendir(services.files->Root());
    if (directory == nullptr) {
        return std::nullopt;
    }
    std::optional<FileName> found;
    while (const dirent* entry = readdir(directory)) {
        const std::string_view entryName(entry->d_name);
        if (entryName == name) { // an exact match wins over a case-folded one
            found = MakeName(entryName);
            break;
        }
        if (!found && SameNameIgnoringCase(entryName, name)) {
            found = MakeName(entryName);
        }
    }
    closedir(directory);
    return found;
}

// With "Test.Log" on disk, "test.log" gives "Test.Log"; with no such entry it gives "TEST.LOG". So
// different spellings of one name lead to the same file.
FileName NameToWrite(std::string_view name) {
    if (auto existing = FindExistingName(name)) {
        return *existing;
    }
    FileName upper = MakeName(name);
    for (std::size_t i = 0; i < upper.length; ++i) {
        upper.text[i] = UpperAscii(upper.text[i]);
    }
    return upper;
}

bool FileExists(std::string_view name) {
    const auto existing = FindExistingName(name);
    if (!existing) {
        return false;
    }
    // A directory or a dangling link has an entry but is no existing file here.
    struct stat info{};
    return stat(PathOf(existing->View()).text, &info) == 0 && S_ISREG(info.st_mode);
}

std::int64_t FreeDiskBytes() { return services.files->FreeBytes(); }

std::int64_t FileSystem::FreeBytes() {
    struct statvfs info{};
    // -1 tells a failed query from a full disk, which gives 0.
    if (statvfs(Root(), &info) != 0) {
        return -1;
    }
    // Both factors are widened before the product: 1,000,000 blocks of 4096 bytes are
    // 4,096,000,000, too many for a signed 32-bit number.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

// Reads the whole directory at once, so files made or removed later do not change what Next
// returns. A new First drops the earlier list.
bool DirectorySearch::First(std::string_view pattern, std::uint8_t attributes,
                            DirectoryEntry& entry) {
    entries_.clear();
    next_ = 0;
    DIR* directory = opendir(services.files->Root());
    if (directory == nullptr) {
        return false;
    }
    while (const dirent* found = readdir(directory)) {
        const std::string_view name(found->d_name);
        if (name == "." || name == ".." || name.size() > MaxFileNameLength ||
            !MatchesPattern(name, pattern)) {
            continue;
        }
        struct stat info{};
        if (stat(PathOf(name).text, &info) != 0) {
            continue;
        }
        const std::uint8_t entryAttributes = AttributesOf(info, name);
        // Of the requested attributes only the directory bit is looked at; hidden and read-only
        // files are listed without being asked for.
        if ((entryAttributes & AttributeDirectory) != 0 && (attributes & AttributeDirectory) == 0) {
            continue;
        }
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
            continue;
        }
        entries_.push_back({MakeName(name), entryAttributes});
    }
    closedir(directory);
    // readdir promises no order. The names are compared by bytes, so "B.LOG" comes before "a.LOG".
    std::sort(entries_.begin(), entries_.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        return a.name.View() < b.name.View();
    });
    return Next(entry);
}

bool DirectorySearch::Next(DirectoryEntry& entry) {
    // At the end entry is left unchanged.
    if (next_ >= entries_.size()) {
        return false;
    }
    entry = entries_[next_++];
    return true;
}

const char* ErrorText(int error) {
    // Gives a null pointer for a number that is no known errno.
    const char* text = strerrordesc_np(error);
    return text != nullptr ? text : "Unknown error";
}

namespace {

const char* OperationVerb(FileOperation operation) {
    switch (operation) {
    case FileOperation::Open:
        return "open";
    case FileOperation::Create:
        return "create";
    case FileOperation::Read:
        return "read";
    case FileOperation::Write:
        return "write";
    case FileOperation::Seek:
        return "seek";
    case FileOperation::Sync:
        return "sync";
    case FileOperation::Rename:
        return "rename";
    case FileOperation::Close:
        return "close";
    }
    return "use";
}

} // namespace

// The errno is judged first, and the operation decides only when the errno has no case of its own.
// The cases end in RunError without a break, so they depend on it not returning.
void FileFailure(FileOperation operation, int error, std::string_view name) {
    char detail[160];
    const int n = std::snprintf(detail, sizeof detail, "%.*s: cannot %s: %s",
                                static_cast<int>(std::min<std::size_t>(name.size(), 64)),
                                name.data(), OperationVerb(operation), ErrorText(error));
    // snprintf returns the length the full text would have had, so it is limited to the 159
    // characters the buffer can hold.
    SetRuntimeErrorDetail(
        {detail, n > 0 ? std::min(static_cast<std::size_t>(n), sizeof detail - 1) : 0});
    switch (error) {
    // On an open the file itself is missing; on another operation, such as a create, it is taken
    // as the path.
    case ENOENT:
        RunError(operation == FileOperation::Open ? RuntimeErrorCode::FileNotFound
                                                  : RuntimeErrorCode::PathNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
        RunError(RuntimeErrorCode::PathNotFound);
    case EMFILE:
    case ENFILE:
        RunError(RuntimeErrorCode::TooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        RunError(RuntimeErrorCode::AccessDenied);
    default:
        break;
    }
    // An I/O error on a read thus becomes DiskReadError, and a full disk on a write
    // DiskWriteError.
    switch (operation) {
    case FileOperation::Read:
    case FileOperation::Seek:
        RunError(RuntimeErrorCode::DiskReadError);
    case FileOperation::Open:
        RunError(RuntimeErrorCode::FileNotFound);
    default:
        RunError(RuntimeErrorCode::DiskWriteError);
    }
}

} // namespace platform
