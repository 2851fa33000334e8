#include "console/platform/live/live_rig.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <sys/eventfd.h>
#include <unistd.h>

#include "console/platform/live/hamlib_library.h"

namespace platform::live {
namespace {

bool AllDigits(const std::string& text) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

#if TALMIR_HAVE_HAMLIB

// The library writes its diagnostics to the terminal the screen is drawn on; they are dropped.
int SilentDiagnostics(enum rig_debug_level_e /*level*/, rig_ptr_t /*data*/, const char* /*format*/,
                      va_list /*arguments*/) {
    return 0;
}

RigMode ModeOf(rmode_t mode) {
    if (mode == RIG_MODE_CW || mode == RIG_MODE_CWR) {
        return RigMode::Cw;
    }
    if (mode == RIG_MODE_LSB || mode == RIG_MODE_USB || mode == RIG_MODE_AM) {
        return RigMode::Ssb;
    }
    if (mode == RIG_MODE_FM) {
        return RigMode::Fm;
    }
    return RigMode::Other;
}

// One connection to the radio, closed when it goes out of scope.
class Connection {
public:
    Connection(const HamlibFunctions& hamlib, const RigTarget& target) : hamlib_(hamlib) {
        rig_ = hamlib_.rig_init(static_cast<rig_model_t>(target.model));
        if (rig_ == nullptr) {
            return;
        }
        SetConf("rig_pathname", target.path.c_str());
        if (!target.baudRate.empty()) {
            SetConf("serial_speed", target.baudRate.c_str());
        }
        // Short waits and no retries: a radio that does not answer is noticed in about a
        // second and the thread goes on polling or reconnecting.
        SetConf("timeout", "500");
        SetConf("retry", "0");
        open_ = hamlib_.rig_open(rig_) == RIG_OK;
    }
    ~Connection() {
        if (rig_ != nullptr) {
            if (open_) {
                hamlib_.rig_close(rig_);
            }
            hamlib_.rig_cleanup(rig_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Open() const { return open_; }

    // Frequency and mode, or false when the radio did not answer or answered nonsense.
    bool Read(RigReading& reading) {
        freq_t frequency = 0;
        if (hamlib_.rig_get_freq(rig_, RIG_VFO_CURR, &frequency) != RIG_OK || !(frequency > 0) ||
            frequency > 1e12) {
            return false;
        }
        rmode_t mode = RIG_MODE_NONE;
        pbwidth_t width = 0;
        if (hamlib_.rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width) != RIG_OK) {
            return false;
        }
        reading.answering = true;
        reading.frequencyHz = static_cast<std::int64_t>(frequency + 0.5);
        reading.mode = ModeOf(mode);
        return true;
    }

    void SetPtt(bool on) { hamlib_.rig_set_ptt(rig_, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF); }

private:
    void SetConf(const char* name, const char* value) {
        const token_t token = hamlib_.rig_token_lookup(rig_, name);
        if (token != RIG_CONF_END) {
            hamlib_.rig_set_conf(rig_, token, value);
        }
    }

    const HamlibFunctions& hamlib_;
    RIG* rig_ = nullptr;
    bool open_ = false;
};

#endif

} // namespace

bool RigControlBuilt() { return TALMIR_HAVE_HAMLIB != 0; }

bool ParseRigctldTarget(const std::string& value, RigTarget& target, std::string& error) {
    std::string host = value;
    std::string port = "4532";
    const std::size_t colon = value.rfind(':');
    if (colon != std::string::npos) {
        host = value.substr(0, colon);
        port = value.substr(colon + 1);
    }
    if (host.empty() || !AllDigits(port) || std::atoi(port.c_str()) < 1 ||
        std::atoi(port.c_str()) > 65535) {
        error = "--rigctld takes HOST or HOST:PORT, not \"" + value + "\"";
        return false;
    }
    target.set = true;
    target.model = 2; // the network daemon's protocol
    target.path = host + ":" + port;
    target.baudRate.clear();
    return true;
}

bool ParseRigTarget(const std::string& value, RigTarget& target, std::string& error) {
    const std::size_t first = value.find(':');
    const std::size_t second = first == std::string::npos ? first : value.find(':', first + 1);
    const std::string model = value.substr(0, first);
    const std::string device = first == std::string::npos
                                   ? std::string()
                                   : value.substr(first + 1, second == std::string::npos
                                                                 ? std::string::npos
                                                                 : second - first - 1);
    const std::string baud = second == std::string::npos ? std::string() : value.substr(second + 1);
    if (!AllDigits(model) || device.empty() || (second != std::string::npos && !AllDigits(baud))) {
        error = "--rig takes MODEL:DEVICE or MODEL:DEVICE:BAUD (a model number of "
                "'rigctl --list'), not \"" +
                value + "\"";
        return false;
    }
    target.set = true;
    target.model = std::atoi(model.c_str());
    target.path = device;
    target.baudRate = baud;
    return true;
}

LiveRig::~LiveRig() {
    Stop();
    if (wakeFd_ >= 0) {
        close(wakeFd_);
    }
}

bool LiveRig::Start(const RigTarget& target, std::string& error) {
    target_ = target;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        error = "the rig thread's event cannot be made";
        return false;
    }
#if TALMIR_HAVE_HAMLIB
    // The library is loaded here, at the first use of rig control.
    const HamlibFunctions* hamlib = Hamlib(error);
    if (hamlib == nullptr) {
        return false;
    }
    hamlib->rig_set_debug(RIG_DEBUG_NONE);
    hamlib->rig_set_debug_callback(SilentDiagnostics, nullptr);
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
#else
    error = NoRigControlText;
    return false;
#endif
}

void LiveRig::Stop() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    stopSignal_.notify_all();
    if (!thread_.joinable()) {
        return;
    }
    // A connection to a host that does not answer can take the library far longer than an
    // exit may wait; such a thread is left to end with the process.
    const bool ended = stopSignal_.wait_for(lock, std::chrono::milliseconds(StopWaitMillis),
                                            [this] { return !running_; });
    lock.unlock();
    if (ended) {
        thread_.join();
    } else {
        thread_.detach();
    }
}

bool LiveRig::Pause(int millis) {
    std::unique_lock<std::mutex> lock(mutex_);
    stopSignal_.wait_for(lock, std::chrono::milliseconds(millis),
                         [this] { return stopping_ || pttPending_; });
    return !stopping_;
}

void LiveRig::SetPtt(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    pttOn_ = on;
    pttPending_ = true;
    stopSignal_.notify_all();
}

bool LiveRig::TakePtt(bool& on) {
    std::lock_guard<std::mutex> lock(mutex_);
    on = pttOn_;
    const bool pending = pttPending_;
    pttPending_ = false;
    return pending;
}

void LiveRig::Publish(const RigReading& reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reading == latest_) {
        return;
    }
    latest_ = reading;
    changed_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

bool LiveRig::TakeChange(RigReading& reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    reading = latest_;
    if (!changed_) {
        return false;
    }
    changed_ = false;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    return true;
}

RigReading LiveRig::Latest() {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

void LiveRig::Run() {
    RunPolls();
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    stopSignal_.notify_all();
}

void LiveRig::RunPolls() {
#if TALMIR_HAVE_HAMLIB
    std::string problem;
    const HamlibFunctions* hamlib = Hamlib(problem); // loaded by Start
    if (hamlib == nullptr) {
        return;
    }
    do {
        Connection connection(*hamlib, target_);
        if (connection.Open()) {
            // Two failed polls in a row count as a lost radio: one may be a passing fault.
            int failures = 0;
            RigReading reading;
            bool ptt = false;
            while (failures < 2) {
                if (TakePtt(ptt)) {
                    connection.SetPtt(ptt);
                }
                if (connection.Read(reading)) {
                    failures = 0;
                    Publish(reading);
                } else {
                    ++failures;
                }
                if (!Pause(PollMillis)) {
                    // The exit path's release of the PTT is carried out before the end.
                    if (TakePtt(ptt)) {
                        connection.SetPtt(ptt);
                    }
                    return;
                }
            }
        }
        Publish(RigReading{});
    } while (Pause(ReconnectMillis));
#endif
}

} // namespace platform::live
