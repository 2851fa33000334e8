/*
 * Forwards argument and random-number calls to the installed Program service, so services.program
 * must be set before the first call.
 */
#include "console/platform/program.h"

#include "console/platform/services.h"

namespace platform {

int ArgumentCount() { return services.program->ArgumentCount(); }
std::string_view Argument(int index) { return services.program->Argument(index); }
std::uint32_t Random(std::uint32_t n) { return services.program->Random(n); }

} // namespace platform
