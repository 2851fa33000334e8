#pragma once
// The rig-control library, loaded at the first use of rig control. Its functions are called
// through one table filled once from the loaded library.

#include <cstddef>

#if TALMIR_HAVE_HAMLIB
#include <hamlib/rig.h>
#endif

namespace platform::live {

// What the operator is told when the library is not there, at build time or at run time.
inline constexpr const char* NoRigControlText = "this build has no rig control";
// What to install when the library the program was built with is missing at run time.
inline constexpr const char* RigLibraryInstallText =
    "the rig-control library for rig control (Debian package libhamlib4)";

#if TALMIR_HAVE_HAMLIB

// The library's functions the program calls: a new one is one more line here.
#define TALMIR_HAMLIB_FUNCTIONS(X)                                                                 \
    X(rig_init)                                                                                    \
    X(rig_open)                                                                                    \
    X(rig_close)                                                                                   \
    X(rig_cleanup)                                                                                 \
    X(rig_get_freq)                                                                                \
    X(rig_get_mode)                                                                                \
    X(rig_token_lookup)                                                                            \
    X(rig_set_conf)                                                                                \
    X(rig_set_debug)                                                                               \
    X(rig_set_debug_callback)                                                                      \
    X(rig_set_cache_timeout_ms)                                                                    \
    X(rig_set_freq)                                                                                \
    X(rig_set_mode)                                                                                \
    X(rig_set_ptt)                                                                                 \
    X(rig_get_ptt)                                                                                 \
    X(rig_set_level)                                                                               \
    X(rig_send_morse)                                                                              \
    X(rig_stop_morse)

struct HamlibFunctions {
#define TALMIR_HAMLIB_POINTER(name) decltype(&::name) name = nullptr;
    TALMIR_HAMLIB_FUNCTIONS(TALMIR_HAMLIB_POINTER)
#undef TALMIR_HAMLIB_POINTER
};

// The table, loaded at the first call from any thread; nullptr with the refusal in reason when
// the library or one of its functions is missing. Every later call gives the same answer.
const HamlibFunctions* Hamlib(char* reason, std::size_t reasonSize);

#endif

} // namespace platform::live
