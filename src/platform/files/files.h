#pragma once
// Files in the directory the program works in, with the name rules of DOS: a file is created
// under its upper-case name, and an existing file is found whatever the letter case of its
// name on disk. Names longer than 8.3 are taken as given. Whole files that are rewritten go
// to a temporary file that is synced and renamed over the old one (text_file.h,
// record_file.h), so a crash or a full disk never leaves half a file.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The operations a test can make fail.
enum class FileOperation { Open, Create, Read, Write, Seek, Sync, Rename, Close };

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The directory the program works in: "." live, a temporary directory in tests.
    virtual const char* Root() const = 0;
    // An errno with which the next such operation fails, or 0 to let it run.
    virtual int TakeFault(FileOperation) { return 0; }
    // Free bytes on the drive of Root(), or -1 when the system cannot tell.
    virtual std::int64_t FreeBytes();
};

constexpr std::size_t MaxFileNameLength = 64;

// A file name as it stands on disk, in a fixed buffer.
struct FileName {
    char text[MaxFileNameLength + 1] = {};
    std::size_t length = 0;
    std::string_view View() const { return {text, length}; }
};

// Whether two names are the same but for the letter case of ASCII letters.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The name of an existing entry matching name without regard to letter case.
std::optional<FileName> FindExistingName(std::string_view name);
// The name to write: the existing entry's name, or name in upper case when there is none.
FileName NameToWrite(std::string_view name);
// The full path of a name in the working directory, in a fixed buffer.
struct FilePath {
    char text[4096] = {};
};
FilePath PathOf(std::string_view diskName);

// File search by name: true when a regular file of that name exists.
bool FileExists(std::string_view name);

// Removes what an interrupted rewrite left behind: the temporary files (".NAME.talmir-XXXXXX")
// of the names that match the pattern (a name, or '*' and '?' as in a directory search;
// letter case ignored). Nothing else is touched. A rewrite in progress is never one of them,
// since only one program works on a contest's files.
void RemoveStaleTemporaries(std::string_view pattern);

// Free bytes on the drive of the working directory, or -1 when the system cannot tell.
std::int64_t FreeDiskBytes();

// DOS file attributes.
constexpr std::uint8_t AttributeReadOnly = 0x01;
constexpr std::uint8_t AttributeHidden = 0x02;
constexpr std::uint8_t AttributeSystem = 0x04;
constexpr std::uint8_t AttributeDirectory = 0x10;
constexpr std::uint8_t AttributeArchive = 0x20;
constexpr std::uint8_t AttributeAny = 0x3F;

struct DirectoryEntry {
    FileName name;
    std::uint8_t attributes = 0;
};

// Directory search by wildcard pattern ('*' and '?', letter case ignored) and attribute:
// regular files always match (they carry the archive attribute), directories only when the
// attribute asks for them. Entries come in name order.
// A search reads the whole directory at First; it runs only on the operator's request.
class DirectorySearch {
public:
    // False at the end (the DOS search's "no more files").
    bool First(std::string_view pattern, std::uint8_t attributes, DirectoryEntry& entry);
    bool Next(DirectoryEntry& entry);

private:
    std::vector<DirectoryEntry> entries_;
    std::size_t next_ = 0;
};

bool MatchesPattern(std::string_view name, std::string_view pattern);

// Maps an errno of a failed operation to the run-time error it stands for and stops there;
// the file's name and the system's reason are shown after the error.
[[noreturn]] void FileFailure(FileOperation operation, int error, std::string_view name = {});

// The system's reason for an errno, in English whatever the locale.
const char* ErrorText(int error);

// Copies a file byte for byte to a new file (temporary file, synced, renamed); every
// failure is a run-time error.
void CopyFile(std::string_view from, std::string_view to);

// 0 when the file of that name can be rewritten as the program does it (the file opened for
// writing, a temporary file made beside it), else the errno that the write would meet: a
// directory in its place, a read-only file, folder or file system. Nothing is changed.
int ProbeWritable(std::string_view name);

} // namespace platform
