/*
 * Formats a refusal into the caller's buffer through vsnprintf, which cuts it to fit: with
 * reasonSize 4, "abcdef" becomes "abc".
 */
#include "platform/process/reason.h"

#include <cstdarg>
#include <cstdio>

namespace platform {

bool FormatReason(char* reason, std::size_t reasonSize, const char* format, ...) {
    if (reason == nullptr || reasonSize == 0) {
        return false;
    }
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, reasonSize, format, arguments);
    va_end(arguments);
    return false;
}

} // namespace platform
