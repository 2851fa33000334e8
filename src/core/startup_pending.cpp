// Temporary stand-in for the program while start-up and the entry loop are being written;
// until then the program shows the key test. Removed when the real RunProgram lands.
#include "core/startup.h"

#include "console/platform/live/key_test.h"

void RunProgram() { platform::live::RunKeyTest(); }
