#pragma once
// The short text of a system error number in the language of the screens (Polish without
// diacritics), for the reasons the message line shows when a keying device cannot be used.

namespace platform::live {

const char* SystemErrorText(int error);

} // namespace platform::live
