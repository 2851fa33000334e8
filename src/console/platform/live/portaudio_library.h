#pragma once
// The sound library, loaded at the first use of the sound card. Its functions are called
// through one table filled once from the loaded library.

#include <cstddef>

#if TALMIR_HAVE_PORTAUDIO
#include <portaudio.h>
#endif

namespace platform::live {

// What the operator is told when the library is not there, at build time or at run time.
inline constexpr const char* NoSoundLibraryText = "built without sound card support";
// What to install when the library the program was built with is missing at run time.
inline constexpr const char* SoundLibraryInstallText =
    "the sound library for the sound card (Debian package libportaudio2)";

#if TALMIR_HAVE_PORTAUDIO

// The library's functions the program calls: a new one is one more line here.
#define TALMIR_PORTAUDIO_FUNCTIONS(X)                                                              \
    X(Pa_Initialize)                                                                               \
    X(Pa_Terminate)                                                                                \
    X(Pa_GetErrorText)                                                                             \
    X(Pa_GetDefaultOutputDevice)                                                                   \
    X(Pa_GetDeviceInfo)                                                                            \
    X(Pa_OpenStream)                                                                               \
    X(Pa_StartStream)                                                                              \
    X(Pa_StopStream)                                                                               \
    X(Pa_CloseStream)                                                                              \
    X(Pa_GetStreamInfo)                                                                            \
    X(Pa_Sleep)

struct PortAudioFunctions {
#define TALMIR_PORTAUDIO_POINTER(name) decltype(&::name) name = nullptr;
    TALMIR_PORTAUDIO_FUNCTIONS(TALMIR_PORTAUDIO_POINTER)
#undef TALMIR_PORTAUDIO_POINTER
};

// The table, loaded at the first call from any thread; nullptr with the refusal in reason when
// the library or one of its functions is missing. Every later call gives the same answer.
const PortAudioFunctions* PortAudio(char* reason, std::size_t reasonSize);

#endif

} // namespace platform::live
