/*
 * Forwards arguments and random numbers to the installed program service, which must be set before
 * the first call.
 */
#include "platform/process/program.h"

#include "platform/process/services.h"

namespace platform {

int ArgumentCount() { return services.program->ArgumentCount(); }
std::string_view Argument(int index) { return services.program->Argument(index); }
std::uint32_t Random(std::uint32_t n) { return services.program->Random(n); }

} // namespace platform
