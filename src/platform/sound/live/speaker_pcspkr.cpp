/*
 * Drives the PC speaker by writing tone events to a Linux input device. Open picks a device,
 * proves it with a silencing event and publishes its descriptor in fd_, whose sign tells the other
 * methods whether there is a device. ToneOn and ToneOff both go through SetKey, which writes only
 * when the frequency changes. Finish silences and closes under the same lock, while the signal
 * path writes without it.
 */
#include "platform/sound/live/speaker_pcspkr.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "platform/process/reason.h"

namespace platform::live {

namespace {

constexpr const char* PcSpeakerDeviceName = "PC Speaker";

// One tone event; async-signal-safe.
bool WriteTone(int fd, std::uint32_t toneHz) {
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = static_cast<std::int32_t>(toneHz);
    // A short write counts as a failure too.
    return ::write(fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

// The event devices of the directory whose name is the PC speaker's, in name order.
std::vector<std::string> FindByName(const std::string& directory) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        return found;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, "event", 5) == 0) {
            candidates.push_back(directory + "/" + entry->d_name);
        }
    }
    ::closedir(dir);
    // readdir gives no fixed order. The sort is by text, so event10 comes before event2.
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& path : candidates) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        char name[256] = {};
        // One byte is held back from the ioctl so that the zeroed buffer still ends the name for
        // strcmp.
        if (::ioctl(fd, EVIOCGNAME(sizeof name - 1), name) >= 0 &&
            std::strcmp(name, PcSpeakerDeviceName) == 0) {
            found.push_back(path);
        }
        ::close(fd);
    }
    return found;
}

} // namespace

PcSpeaker::~PcSpeaker() {
    Finish();
}

bool PcSpeaker::Open(const PcSpeakerPaths& paths, char* reason, std::size_t reasonSize) {
    if (fd_.load() >= 0) {
        return FormatReason(reason, reasonSize, "the PC speaker is already open");
    }
    std::vector<std::string> candidates;
    // An existing link is the sole candidate: if it then fails to open, the directory is not
    // searched.
    if (::access(paths.byPathLink.c_str(), F_OK) == 0) {
        candidates.push_back(paths.byPathLink);
    } else {
        candidates = FindByName(paths.inputDirectory);
    }
    if (candidates.empty()) {
        return FormatReason(reason, reasonSize, "no PC speaker device");
    }
    for (const std::string& path : candidates) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            FormatReason(reason, reasonSize, "%s: %s", path.c_str(), std::strerror(errno));
            continue;
        }
        // Opening alone does not show that the device takes tones; this write does, and it also
        // ends a tone left sounding. The error text is formed before close, which may change
        // errno.
        if (!WriteTone(fd, 0)) {
            FormatReason(reason, reasonSize, "%s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            continue;
        }
        devicePath_ = path;
        keyHz_.store(0);
        fd_.store(fd);
        FormatReason(reason, reasonSize, "%s", ""); // no earlier device's refusal left
        return true;
    }
    return false;
}

void PcSpeaker::ToneOn(std::uint16_t toneHz) {
    SetKey(toneHz);
}

void PcSpeaker::ToneOff() {
    SetKey(0);
}

void PcSpeaker::SetKey(std::uint32_t keyHz) {
    // The key-down call repeats on every tick of an element: nothing to do then.
    if (keyHz_.load(std::memory_order_acquire) == keyHz) {
        return;
    }
    std::lock_guard lock(mutex_);
    const int fd = fd_.load(std::memory_order_relaxed);
    // Checked again under the lock, since another thread may have changed the tone or finished the
    // speaker after the first look.
    if (fd < 0 || keyHz_.load(std::memory_order_relaxed) == keyHz) {
        return;
    }
    // A failed write leaves keyHz_ as it was, so the next call tries again.
    if (WriteTone(fd, keyHz)) {
        keyHz_.store(keyHz, std::memory_order_release);
    }
}

bool PcSpeaker::Finish() {
    std::lock_guard lock(mutex_);
    // Taking the descriptor out makes a second Finish return true at once and later tone calls
    // find no device.
    const int fd = fd_.exchange(-1);
    if (fd < 0) {
        return true;
    }
    const bool silenced = WriteTone(fd, 0);
    ::close(fd);
    keyHz_.store(0);
    return silenced;
}

// Takes no lock, because the interrupted thread may be holding it, and leaves the descriptor open.
void PcSpeaker::FinishFromSignal() {
    const int fd = fd_.load();
    if (fd >= 0) {
        WriteTone(fd, 0);
    }
}

} // namespace platform::live
