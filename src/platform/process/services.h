#pragma once
// The PC services the program runs on. Start-up installs the live implementations; a test
// installs the test implementations. Everything above this folder reaches the machine only
// through these services and the procedures built on them.

#include "platform/time/clock.h"
#include "platform/terminal/display.h"
#include "platform/files/files.h"
#include "platform/terminal/keyboard.h"
#include "platform/process/memory.h"
#include "platform/process/program.h"
#include "platform/rig/rig.h"
#include "platform/sound/speaker.h"
#include "platform/time/timer.h"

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
