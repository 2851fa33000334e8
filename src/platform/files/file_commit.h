#pragma once
// The temporary-file path shared by the text and record files: a new file is written under a
// hidden temporary name beside the file it replaces and, once complete and synced, renamed
// over it. A file that is a symbolic link keeps the link: its target is the file replaced.

#include "platform/files/files.h"

namespace platform {

// Where a rewrite goes: the file replaced (the link's target for a symbolic link) and the
// temporary file beside it; name is the file's name in the working directory, for messages.
struct RewritePaths {
    FileName name;
    FilePath finalPath;
    FilePath tempPath;
};

// Creates the temporary file for name; returns its descriptor and fills the paths.
int CreateTemporaryFor(std::string_view name, RewritePaths& paths);
// Syncs and closes fd, renames the temporary file over the final one and syncs its directory.
void CommitTemporary(int fd, const RewritePaths& paths);
// Closes fd and removes the temporary file.
void AbandonTemporary(int fd, const RewritePaths& paths);
// Opens an existing file (letter case ignored) with the given open flags.
int OpenExisting(std::string_view name, int flags, FileName& diskName);
// Syncs and closes fd; a failure is a run-time error naming the file.
void SyncAndClose(int fd, std::string_view name);

} // namespace platform
