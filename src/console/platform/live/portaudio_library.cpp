/*
 * Loads PortAudio at run time, when first asked for, and hands out its function table.
 */
#include "console/platform/live/portaudio_library.h"

#if TALMIR_HAVE_PORTAUDIO

#include "console/platform/live/shared_library.h"

namespace platform::live {
namespace {

LibraryTable<PortAudioFunctions> LoadPortAudio() {
    LibraryTable<PortAudioFunctions> table;
    SharedLibrary& library = table.library;
    PortAudioFunctions& functions = table.functions;
    table.complete = library.Open(TALMIR_PORTAUDIO_FILE, SoundLibraryInstallText)
        TALMIR_PORTAUDIO_FUNCTIONS(TALMIR_FIND_IN_LIBRARY);
    return table;
}

} // namespace

const PortAudioFunctions* PortAudio(char* reason, std::size_t reasonSize) {
    // Initialised once, even with several threads calling; a failed load is kept too and not tried
    // again in this process.
    static const LibraryTable<PortAudioFunctions> table = LoadPortAudio();
    return table.Get(reason, reasonSize);
}

} // namespace platform::live

#endif
