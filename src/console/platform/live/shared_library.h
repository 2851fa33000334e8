#pragma once
// Shared libraries opened at their first use rather than by the program loader: the radio and
// sound libraries are large, and most runs never touch them. A library, once opened, stays
// loaded for the life of the process.

#include <cstddef>
#include <cstring>
#include <string>

#include "console/platform/reason.h"

namespace platform::live {

class SharedLibrary {
public:
    // Opens the library of the given run-time name; false when it cannot be loaded, with the
    // loader's reason and what to install (installText, e.g. "the package libhamlib4 for rig
    // control") as the problem.
    bool Open(const char* fileName, const char* installText);

    // Sets function to the library's function of that name; false when the library lacks it,
    // with a problem that names the library and the function.
    template <typename Function>
    bool Find(const char* name, Function& function) {
        static_assert(sizeof(Function) == sizeof(void*), "a function pointer fits a data pointer");
        void* symbol = FindSymbol(name);
        if (symbol == nullptr) {
            return false;
        }
        std::memcpy(&function, &symbol, sizeof symbol);
        return true;
    }

    const std::string& Problem() const { return problem_; }

private:
    void* FindSymbol(const char* name);

    void* handle_ = nullptr;
    const char* fileName_ = "";
    std::string problem_;
};

// A library's table of functions, filled once; Get gives nullptr and the library's problem in
// reason while it is not complete.
template <typename Functions>
struct LibraryTable {
    SharedLibrary library;
    Functions functions;
    bool complete = false;

    const Functions* Get(char* reason, std::size_t reasonSize) const {
        if (!complete) {
            FormatReason(reason, reasonSize, "%s", library.Problem().c_str());
            return nullptr;
        }
        return &functions;
    }
};

// Fills a table of functions with `&& library.Find(...)` per function, from a list macro:
//   complete = library.Open(...) TALMIR_LIBRARY_LIST(TALMIR_FIND_IN_LIBRARY);
// `library` and `functions` are the names of the SharedLibrary and of the table.
#define TALMIR_FIND_IN_LIBRARY(name) &&library.Find(#name, functions.name)

} // namespace platform::live
