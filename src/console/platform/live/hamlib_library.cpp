/*
 * Loads the rig-control library and fills its function table when Hamlib is first called. The
 * function-local static makes competing threads wait for that one load, and it holds an incomplete
 * table too, so a failed load is not tried again.
 */
#include "console/platform/live/hamlib_library.h"

#if TALMIR_HAVE_HAMLIB

#include "console/platform/live/shared_library.h"

namespace platform::live {
namespace {

LibraryTable<HamlibFunctions> LoadHamlib() {
    LibraryTable<HamlibFunctions> table;
    SharedLibrary& library = table.library;
    HamlibFunctions& functions = table.functions;
    table.complete = library.Open(TALMIR_HAMLIB_FILE, RigLibraryInstallText)
        TALMIR_HAMLIB_FUNCTIONS(TALMIR_FIND_IN_LIBRARY);
    return table;
}

} // namespace

const HamlibFunctions* Hamlib(char* reason, std::size_t reasonSize) {
    static const LibraryTable<HamlibFunctions> table = LoadHamlib();
    return table.Get(reason, reasonSize);
}

} // namespace platform::live

#endif
