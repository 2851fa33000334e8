#include "console/platform/live/rig_connection.h"

#include <cstdarg>
#include <cstdio>

#include "console/platform/reason.h"

namespace platform::live {

#if TALMIR_HAVE_HAMLIB

namespace {

// What the library said while a model was looked up; only the start-up's one thread uses it.
std::string modelMessage;

// The library hands its own printf format over; the attribute lets the compiler check the
// call below as one that forwards a format.
__attribute__((format(printf, 3, 0))) int KeepModelMessage(enum rig_debug_level_e level, rig_ptr_t /*data*/, const char* format,
                     va_list arguments) {
    if (level > RIG_DEBUG_VERBOSE) {
        return 0;
    }
    char text[256];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        line.pop_back();
    }
    if (!line.empty()) {
        modelMessage = line;
    }
    return 0;
}

int SilentDiagnostics(enum rig_debug_level_e /*level*/, rig_ptr_t /*data*/,
                      const char* /*format*/, va_list /*arguments*/) {
    return 0;
}

// The library's error codes that are the radio's (or daemon's) own answer that it cannot do
// what was asked; every other failure leaves open whether the request reached the radio.
RigAnswer AnswerOf(int code) {
    if (code == RIG_OK) {
        return RigAnswer::Done;
    }
    switch (-code) {
    case RIG_EINVAL:
    case RIG_ENIMPL:
    case RIG_ERJCTED:
    case RIG_ENAVAIL:
    case RIG_ENTARGET:
        return RigAnswer::Refused;
    default:
        return RigAnswer::NoAnswer;
    }
}

rmode_t LibraryMode(RigTuneMode mode) {
    switch (mode) {
    case RigTuneMode::Cw:
        return RIG_MODE_CW;
    case RigTuneMode::Lsb:
        return RIG_MODE_LSB;
    case RigTuneMode::Usb:
        return RIG_MODE_USB;
    case RigTuneMode::Fm:
        return RIG_MODE_FM;
    }
    return RIG_MODE_CW;
}

} // namespace

void SilenceRigLibrary(const HamlibFunctions& hamlib) {
    hamlib.rig_set_debug(RIG_DEBUG_NONE);
    hamlib.rig_set_debug_callback(SilentDiagnostics, nullptr);
}

RigMode RigModeOf(rmode_t mode) {
    if (mode == RIG_MODE_CW || mode == RIG_MODE_CWR) {
        return RigMode::Cw;
    }
    if (mode == RIG_MODE_LSB || mode == RIG_MODE_USB) {
        return RigMode::Ssb;
    }
    if (mode == RIG_MODE_AM) {
        return RigMode::Am;
    }
    if (mode == RIG_MODE_FM) {
        return RigMode::Fm;
    }
    return RigMode::Other;
}

RigConnection::RigConnection(const HamlibFunctions& hamlib, const RigTarget& target)
    : hamlib_(hamlib) {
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
    // Every reading from the radio itself: a cached one would show a change up to half a
    // second late.
    if (open_) {
        hamlib_.rig_set_cache_timeout_ms(rig_, HAMLIB_CACHE_ALL, 0);
    }
}

RigConnection::~RigConnection() {
    if (rig_ != nullptr) {
        if (open_) {
            hamlib_.rig_close(rig_);
        }
        hamlib_.rig_cleanup(rig_);
    }
}

bool RigConnection::Read(RigReading& reading) {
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
    reading.mode = RigModeOf(mode);
    return true;
}

bool RigConnection::Tune(std::int64_t frequencyHz, RigTuneMode mode) {
    // The mode first: some radios move the frequency when the sideband changes.
    const bool moded =
        hamlib_.rig_set_mode(rig_, RIG_VFO_CURR, LibraryMode(mode), RIG_PASSBAND_NOCHANGE) ==
        RIG_OK;
    const bool tuned =
        hamlib_.rig_set_freq(rig_, RIG_VFO_CURR, static_cast<freq_t>(frequencyHz)) == RIG_OK;
    return moded && tuned;
}

RigAnswer RigConnection::SetPtt(bool on) {
    return AnswerOf(hamlib_.rig_set_ptt(rig_, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF));
}

RigAnswer RigConnection::ReadPtt(bool& on) {
    ptt_t ptt = RIG_PTT_OFF;
    const RigAnswer answer = AnswerOf(hamlib_.rig_get_ptt(rig_, RIG_VFO_CURR, &ptt));
    on = ptt != RIG_PTT_OFF;
    return answer;
}

RigAnswer RigConnection::SetKeyerSpeed(std::uint8_t speedWpm) {
    value_t value{};
    value.i = speedWpm;
    return AnswerOf(hamlib_.rig_set_level(rig_, RIG_VFO_CURR, RIG_LEVEL_KEYSPD, value));
}

bool RigConnection::SendMorse(const char* text) {
    return hamlib_.rig_send_morse(rig_, RIG_VFO_CURR, text) == RIG_OK;
}

RigAnswer RigConnection::StopMorse() {
    return AnswerOf(hamlib_.rig_stop_morse(rig_, RIG_VFO_CURR));
}

void RigConnection::SetConf(const char* name, const char* value) {
    const token_t token = hamlib_.rig_token_lookup(rig_, name);
    if (token != RIG_CONF_END) {
        hamlib_.rig_set_conf(rig_, token, value);
    }
}

#endif

bool RigModelKnown(int model, char* reason, std::size_t reasonSize) {
#if TALMIR_HAVE_HAMLIB
    const HamlibFunctions* hamlib = Hamlib(reason, reasonSize);
    if (hamlib == nullptr) {
        return false;
    }
    modelMessage.clear();
    hamlib->rig_set_debug(RIG_DEBUG_VERBOSE);
    hamlib->rig_set_debug_callback(KeepModelMessage, nullptr);
    RIG* rig = hamlib->rig_init(static_cast<rig_model_t>(model));
    SilenceRigLibrary(*hamlib);
    if (rig != nullptr) {
        hamlib->rig_cleanup(rig);
        return true;
    }
    return FormatReason(reason, reasonSize, "%s",
                        modelMessage.empty() ? "no such model" : modelMessage.c_str());
#else
    (void)model;
    return FormatReason(reason, reasonSize, "%s", NoRigControlText);
#endif
}

} // namespace platform::live
