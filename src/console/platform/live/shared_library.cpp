#include "console/platform/live/shared_library.h"

#include <dlfcn.h>

namespace platform::live {

bool SharedLibrary::Open(const char* fileName, const char* installText) {
    fileName_ = fileName;
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        // The loader's own words name the file and why it failed (not found, wrong class).
        const char* loader = ::dlerror();
        problem_ = std::string(loader != nullptr ? loader : fileName) + "; install " + installText;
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
