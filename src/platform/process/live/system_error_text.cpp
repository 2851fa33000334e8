/*
 * Turns an errno value into a short Polish text by a plain switch, with related errors sharing one
 * text. Each path returns a string literal, so the result is never null and nobody frees it.
 */
#include "platform/process/live/system_error_text.h"

#include <cerrno>

namespace platform::live {

const char* SystemErrorText(int error) {
    switch (error) {
    case ENOENT:
        return "nie ma takiego pliku";
    case ENXIO:
    case ENODEV:
        return "brak urzadzenia";
    case EACCES:
    case EPERM:
        return "brak uprawnien";
    case EBUSY:
        return "urzadzenie zajete";
    case EIO:
        return "blad wejscia/wyjscia";
    case EROFS:
        return "dysk tylko do odczytu";
    case ENOSPC:
        return "brak miejsca na dysku";
    case EISDIR:
        return "to jest katalog";
    case ENOTDIR:
        return "zla sciezka";
    case EMFILE:
    case ENFILE:
        return "za duzo otwartych plikow";
    // A terminal call on something that is no terminal gives ENOTTY.
    case ENOTTY:
    case EINVAL:
        return "niewlasciwe urzadzenie";
    default:
        return "blad systemu";
    }
}

} // namespace platform::live
