#include "platform/process/live/headless_services.h"

#include <csignal>
#include <memory>

#include "platform/process/live/live_system.h"
#include "platform/process/services.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"

namespace platform::live {
namespace {

class UnshownDisplay final : public Display {
public:
    void Flush() override {}
};

// A run without a terminal has no keys; the code it runs never waits for one.
class NoKeyboard final : public Keyboard {
public:
    bool KeyWaiting() override { return false; }
    KeyCode WaitKey() override { return KeyEsc; }
};

class SilentSpeaker final : public Speaker {
public:
    void ToneOn(std::uint16_t /*toneHz*/) override {}
    void ToneOff() override {}
};

struct HeadlessServiceSet {
    UnshownDisplay display;
    NoKeyboard keyboard;
    SilentSpeaker speaker;
    LiveClock clock;
    LiveFileSystem files;
    LiveMemory memory;
    std::unique_ptr<LiveProgram> program;
};

} // namespace

void InstallHeadlessServices(std::vector<std::string> arguments) {
    // A write past the file-size limit fails with EFBIG and ends as the run-time error of a
    // failed write, which removes the temporary file, instead of killing the process mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    static HeadlessServiceSet headless; // lives until the process ends
    headless.program = std::make_unique<LiveProgram>(std::move(arguments));
    InstallServices({&headless.keyboard, &headless.display, &headless.clock, &headless.speaker,
                     &headless.files, &headless.memory, headless.program.get(), nullptr});
    ResetTextPage();
    ResetTextOutput();
}

} // namespace platform::live
