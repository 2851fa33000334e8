/*
 * Loads a library at run time and looks up its functions; FindSymbol relies on the handle of a
 * successful Open, and a failure of either leaves its text in problem_.
 */
#include "platform/process/live/shared_library.h"

#include <dlfcn.h>

namespace platform::live {

bool SharedLibrary::Open(const char* fileName, const char* missingText) {
    fileName_ = fileName;
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        problem_ = missingText;
        return false;
    }
    return true;
}

void* SharedLibrary::FindSymbol(const char* name) {
    void* symbol = ::dlsym(handle_, name);
    if (symbol == nullptr) {
        problem_ = std::string(fileName_) + " has no function " + name +
                   " (it is older than the library the program was built with)";
    }
    return symbol;
}

} // namespace platform::live
