#pragma once
// The temporary-file path shared by the text and record files: a new file is written under a
// hidden temporary name and, once complete and synced, renamed over the file it replaces.

#include "console/platform/files.h"

namespace platform {

// Creates the temporary file for name; returns its descriptor and fills both names.
int CreateTemporaryFor(std::string_view name, FileName& finalName, FileName& tempName);
// Syncs and closes fd, renames the temporary file over the final one and syncs the directory.
void CommitTemporary(int fd, const FileName& finalName, const FileName& tempName);
// Closes fd and removes the temporary file.
void AbandonTemporary(int fd, const FileName& tempName);
// Opens an existing file (letter case ignored) with the given open flags.
int OpenExisting(std::string_view name, int flags, FileName& diskName);
// Syncs and closes fd; a failure is a run-time error.
void SyncAndClose(int fd);

} // namespace platform
