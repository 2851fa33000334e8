#pragma once
// A null output device for the sound library, for tests that open a real stream.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace test_support {

// Points the sound library's configuration at a null output device for one test, so the
// whole stream runs on a machine without a sound card. The device takes samples as fast
// as they come, so the stream is not paced as a card would pace it.
class NullSoundDevice {
public:
    NullSoundDevice() {
        const char* system = "/usr/share/alsa/alsa.conf";
        if (!std::filesystem::exists(system)) {
            return;
        }
        std::ofstream(dir_.File("null.conf")) << "pcm.!default { type null }\n";
        if (const char* old = std::getenv("ALSA_CONFIG_PATH")) {
            saved_ = old;
        }
        ::setenv("ALSA_CONFIG_PATH", (std::string(system) + ":" + dir_.File("null.conf")).c_str(),
                 1);
        ready_ = true;
    }
    ~NullSoundDevice() {
        if (saved_) {
            ::setenv("ALSA_CONFIG_PATH", saved_->c_str(), 1);
        } else {
            ::unsetenv("ALSA_CONFIG_PATH");
        }
    }
    NullSoundDevice(const NullSoundDevice&) = delete;
    NullSoundDevice& operator=(const NullSoundDevice&) = delete;
    bool Ready() const { return ready_; }

private:
    test_support::TempDir dir_;
    std::optional<std::string> saved_;
    bool ready_ = false;
};

} // namespace test_support
