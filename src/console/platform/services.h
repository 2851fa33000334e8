#pragma once
// The PC services the program runs on. Start-up installs the live implementations; a test
// installs the test implementations. Everything above this folder reaches the machine only
// through these services and the procedures built on them.

#include "console/platform/clock.h"
#include "console/platform/display.h"
#include "console/platform/files.h"
#include "console/platform/keyboard.h"
#include "console/platform/memory.h"
#include "console/platform/program.h"
#include "console/platform/rig.h"
#include "console/platform/speaker.h"
#include "console/platform/timer.h"

namespace platform {

struct Services {
    Keyboard* keyboard = nullptr;
    Display* display = nullptr;
    Clock* clock = nullptr;
    Speaker* speaker = nullptr;
    FileSystem* files = nullptr;
    Memory* memory = nullptr;
    Program* program = nullptr;
    Timer* timer = nullptr;
    Rig* rig = nullptr; // only while a radio is followed
};

extern Services services;

void InstallServices(const Services& installed);

} // namespace platform
