#include "core/installed_files.h"

// The build gives the directory (cmake's install prefix); a build without it names the
// default prefix.
#ifndef TALMIR_INSTALLED_DATA_DIR
#define TALMIR_INSTALLED_DATA_DIR "/usr/local/share/talmir"
#endif

std::string_view InstalledDataDirectory() {
    return TALMIR_INSTALLED_DATA_DIR;
}
