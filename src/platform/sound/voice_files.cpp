/*
 * Finds a message's file by walking the folder and then the file name through directory listings,
 * and loads it whole. Missing means that no matching name was found, Failed that a file was found
 * but could not be taken in. The byte vector is left empty unless the result is Read.
 */
#include "platform/sound/voice_files.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/process/services.h"

namespace platform {

namespace {

// The entry of directory named like name, an exact match first.
std::optional<std::string> FindEntry(const std::string& directory, std::string_view name) {
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) {
        // A directory that cannot be listed counts as one without the entry, so the caller reports
        // Missing.
        return std::nullopt;
    }
    std::optional<std::string> found;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName(entry->d_name);
        if (entryName == name) {
            found = std::string(entryName);
            // An exact name ends the search, even if another spelling was found before it. Without
            // one, the first spelling the listing gives is kept.
            break;
        }
        if (!found && SameNameIgnoringCase(entryName, name)) {
            found = std::string(entryName);
        }
    }
    closedir(dir);
    return found;
}

bool ReadAll(int fd, std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A read of 0 bytes means the file ended before the size taken from fstat, for example
            // because it was shortened meanwhile; a partial message is not accepted.
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

VoiceFileRead ReadVoiceFile(int number, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const std::string root = services.files->Root();
    const std::optional<std::string> folder = FindEntry(root, "VOICE");
    if (!folder) {
        return VoiceFileRead::Missing;
    }
    char name[16];
    // Number 3 gives "F3.WAV"; the buffer has ample room for 1 to 10.
    std::snprintf(name, sizeof name, "F%d.WAV", number);
    const std::string folderPath = root + "/" + *folder;
    const std::optional<std::string> file = FindEntry(folderPath, name);
    if (!file) {
        return VoiceFileRead::Missing;
    }
    const std::string path = folderPath + "/" + *file;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return VoiceFileRead::Failed;
    }
    struct stat info {};
    // Checked before the resize, so the size on disk cannot demand more than the limit of memory.
    // An empty regular file passes and is read as no bytes.
    bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
                static_cast<std::uint64_t>(info.st_size) <= MaxVoiceFileBytes;
    if (read) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        read = ReadAll(fd, bytes);
    }
    close(fd);
    if (!read) {
        bytes.clear();
        return VoiceFileRead::Failed;
    }
    return VoiceFileRead::Read;
}

} // namespace platform
