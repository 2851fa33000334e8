#include "console/platform/live/live_rig.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include "console/platform/live/hamlib_library.h"
#include "console/platform/live/rig_connection.h"
#include "console/platform/reason.h"

namespace platform::live {
namespace {

// Nine digits at most, so that atoi cannot overflow an int: the largest value is 999999999. An
// empty text is refused too, which catches "HOST:" with nothing after the colon.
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

} // namespace

bool RigControlBuilt() { return TALMIR_HAVE_HAMLIB != 0; }

bool ParseRigctldTarget(const std::string& value, RigTarget& target, char* reason,
                        std::size_t reasonSize) {
    std::string host = value;
    std::string port = "4532";
    const std::size_t colon = value.rfind(':');
    if (colon != std::string::npos) {
        host = value.substr(0, colon);
        port = value.substr(colon + 1);
    }
    if (host.empty() || !AllDigits(port) || std::atoi(port.c_str()) < 1 ||
        std::atoi(port.c_str()) > 65535) {
        return FormatReason(reason, reasonSize, "--rigctld takes HOST or HOST:PORT, not \"%s\"",
                            value.c_str());
    }
    // The target is written only after the checks, so a refused value leaves it as it was.
    target.set = true;
    target.model = 2; // the network daemon's protocol
    target.path = host + ":" + port;
    target.baudRate.clear();
    return true;
}

bool ParseRigTarget(const std::string& value, RigTarget& target, char* reason,
                    std::size_t reasonSize) {
    const std::size_t first = value.find(':');
    // Without a first colon the second is npos as well. For "12:/dev/ttyS0:9600", first is 2 and
    // second 13, so the device is the 13 - 2 - 1 = 10 characters from position 3, and the baud
    // rate is "9600".
    const std::size_t second = first == std::string::npos ? first : value.find(':', first + 1);
    const std::string model = value.substr(0, first);
    const std::string device = first == std::string::npos
                                   ? std::string()
                                   : value.substr(first + 1, second == std::string::npos
                                                                 ? std::string::npos
                                                                 : second - first - 1);
    const std::string baud = second == std::string::npos ? std::string() : value.substr(second + 1);
    // A second colon must be followed by digits; only a value without that colon may leave the
    // baud rate empty.
    if (!AllDigits(model) || device.empty() || (second != std::string::npos && !AllDigits(baud))) {
        return FormatReason(reason, reasonSize,
                            "--rig takes MODEL:DEVICE or MODEL:DEVICE:BAUD (a model number of "
                            "'rigctl --list'), not \"%s\"",
                            value.c_str());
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
    if (requestFd_ >= 0) {
        close(requestFd_);
    }
}

bool LiveRig::Start(const RigTarget& target, char* reason, std::size_t reasonSize) {
    target_ = target;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    requestFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0 || requestFd_ < 0) {
        return FormatReason(reason, reasonSize, "the rig thread's event cannot be made");
    }
#if TALMIR_HAVE_HAMLIB
    // The library is loaded here, at the first use of rig control.
    const HamlibFunctions* hamlib = Hamlib(reason, reasonSize);
    if (hamlib == nullptr) {
        return false;
    }
    SilenceRigLibrary(*hamlib);
    // Set before the thread exists: Stop takes a false running_ to mean that Run has ended.
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
#else
    return FormatReason(reason, reasonSize, "%s", NoRigControlText);
#endif
}

void LiveRig::Stop() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_.store(true);
    Wake();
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
    // A voice message waiting for its PTT waits no longer: nothing is carried out now.
    SettlePtt(pttAsked_.load(), false);
}

// An eventfd adds up its writes, so a wake sent while the thread is busy is kept until the next
// Pause, and several of them end just one wait.
void LiveRig::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(requestFd_, &one, sizeof one);
}

bool LiveRig::Pause(int millis) {
    if (stopping_.load()) {
        return false;
    }
    pollfd entry{requestFd_, POLLIN, 0};
    // A negative timeout would make poll wait without limit, so an overdue time becomes 0. The
    // read empties the counter; without it each later poll would return at once.
    if (poll(&entry, 1, std::max(0, millis)) > 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(requestFd_, &count, sizeof count);
    }
    return !stopping_.load();
}

void LiveRig::Publish(const RigReading& reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    RigReading published = reading;
    published.tunesDone = tunesDone_;
    published.refusals = refusals_;
    if (published == latest_) {
        return;
    }
    latest_ = published;
    changed_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

bool LiveRig::TakeChange(RigReading& reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The reading is filled in even when the result is false.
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

RigReading LiveRig::FreshReading(int waitMillis) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A radio known not to answer is not waited for: the thread reconnects on its own time.
    if (tried_ && !latest_.answering) {
        return latest_;
    }
    const std::uint32_t wanted = ++readsWanted_;
    Wake();
    readingSignal_.wait_for(lock, std::chrono::milliseconds(waitMillis), [&] {
        // The signed difference stays right when the counters wrap: with wanted 0 and readsDone_
        // still 4294967295 it is -1, so the wait goes on. On a timeout the latest reading is
        // returned as it stands.
        return static_cast<std::int32_t>(readsDone_ - wanted) >= 0;
    });
    return latest_;
}

void LiveRig::SetPtt(bool on) {
    pttWanted_.store(on);
    pttAsked_.fetch_add(1);
    Wake();
}

bool LiveRig::WaitPttSettled(int waitMillis) {
    const std::uint32_t asked = pttAsked_.load();
    std::unique_lock<std::mutex> lock(mutex_);
    // A radio known not to answer is not waited for: it takes nothing until it is back.
    if (tried_ && !latest_.answering) {
        return false;
    }
    const bool settled =
        pttSignal_.wait_for(lock, std::chrono::milliseconds(waitMillis), [&] {
            return static_cast<std::int32_t>(pttSettled_ - asked) >= 0;
        });
    return settled && pttTaken_;
}

void LiveRig::SettlePtt(std::uint32_t asked, bool taken) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pttSettled_ == asked && pttTaken_ == taken) {
        return;
    }
    pttSettled_ = asked;
    pttTaken_ = taken;
    pttSignal_.notify_all();
}

void LiveRig::NoteRefusal(std::uint8_t refusal) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if ((refusals_ & refusal) != 0) {
            return;
        }
        refusals_ = static_cast<std::uint8_t>(refusals_ | refusal);
    }
    Publish(Latest());
}

void LiveRig::ReleasePttFromSignal() {
    if (!pttWanted_.exchange(false) && pttState_.load() == PttState::Off) {
        return;
    }
    Wake();
    constexpr int StepMillis = 5;
    for (int waited = 0; waited < CrashPttMillis && pttState_.load() != PttState::Off;
         waited += StepMillis) {
        timespec step{0, StepMillis * 1'000'000L};
        nanosleep(&step, nullptr);
    }
}

void LiveRig::Tune(std::int64_t frequencyHz, RigTuneMode mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the newest tuning is kept. Two calls before the thread looks tune the radio once, to
    // the second frequency, and tunesDone_ then rises by 2.
    tune_ = {frequencyHz, mode};
    ++tunesWanted_;
    Wake();
}

bool LiveRig::SendMorse(char character, std::uint8_t speedWpm) {
    if (!morse_.Push(character, speedWpm)) {
        return false;
    }
    Wake();
    return true;
}

void LiveRig::StopMorse() {
    morse_.Stop();
    Wake();
}

void LiveRig::Run() {
    // The connection is a local of RunPolls, so it is already destroyed when running_ turns false
    // and Stop ends its wait.
    RunPolls();
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    stopSignal_.notify_all();
}

void LiveRig::RunPolls() {
#if TALMIR_HAVE_HAMLIB
    const HamlibFunctions* hamlib = Hamlib(nullptr, 0); // loaded by Start
    if (hamlib == nullptr) {
        return;
    }
    do {
        RigConnection connection(*hamlib, target_);
        if (connection.Open() && Serve(connection)) {
            return;
        }
        Publish(RigReading{});
        DropRequests();
    } while (Pause(ReleasePending() ? ReleaseReconnectMillis : ReconnectMillis));
    ReleaseOnLastConnection();
#endif
}

// Only what this run may have left on: before the radio first answered the program keyed
// nothing, and an earlier run's PTT goes off at the first connection.
bool LiveRig::ReleasePending() const {
    return served_ && (pttState_.load() != PttState::Off || morseUnknown_);
}

#if TALMIR_HAVE_HAMLIB

bool LiveRig::Serve(RigConnection& connection) {
    served_ = true;
    // What was handed over while there was no connection is late for the air.
    DropQueuedMorse();
    // Two failed readings in a row count as a lost radio: one may be a passing fault.
    int failures = 0;
    auto nextRead = std::chrono::steady_clock::now();
    while (failures < 2) {
        ServeRequests(connection);
        bool readNow = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            readNow = readsWanted_ != readsDone_;
        }
        if (readNow || std::chrono::steady_clock::now() >= nextRead) {
            ReadAndPublish(connection, failures);
            nextRead = std::chrono::steady_clock::now() + std::chrono::milliseconds(PollMillis);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            nextRead - std::chrono::steady_clock::now());
        if (!Pause(static_cast<int>(left.count()))) {
            ReleaseRadio(connection);
            return true;
        }
    }
    return false;
}

void LiveRig::ReadAndPublish(RigConnection& connection, int& failures) {
    std::uint32_t reading = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taken before the radio is read: a request that arrives during the reading may want a
        // newer value. If 7 is noted here and 8 comes meanwhile, readsDone_ becomes 7 and Serve
        // reads again.
        reading = readsWanted_;
    }
    RigReading result;
    if (connection.Read(result)) {
        failures = 0;
        Publish(result);
    } else {
        ++failures;
        // The first failure leaves the previous reading in place. Publish locks mutex_ itself, so
        // it must be called without the lock.
        if (failures >= 2) {
            Publish(RigReading{});
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    readsDone_ = reading;
    tried_ = true;
    readingSignal_.notify_all();
}

void LiveRig::ServeRequests(RigConnection& connection) {
    ServeMorse(connection);
    ServePtt(connection);
    TuneRequest tune;
    std::uint32_t wanted = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (tunesWanted_ == tunesDone_) {
            return;
        }
        tune = tune_;
        wanted = tunesWanted_;
    }
    connection.Tune(tune.frequencyHz, tune.mode);
    RigReading result;
    const bool read = connection.Read(result);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tunesDone_ = wanted;
    }
    // Published also when it did not change: the follow waits for the count.
    Publish(read ? result : Latest());
}

// The PTT asked for, told to a radio whose PTT is not known to be so: also at every
// (re)connection, where it is unknown, so that a PTT left on by a lost link or an earlier
// run goes off at the first moment the radio answers. A PTT on the radio refused is not
// asked again until the program asks anew.
void LiveRig::ServePtt(RigConnection& connection) {
    const std::uint32_t asked = pttAsked_.load();
    // A PTT on the radio refused stays off (told so again after a lost connection).
    const bool refused = pttWanted_.load() && asked == pttRefusedAsk_;
    const bool on = pttWanted_.load() && !refused;
    const PttState target = on ? PttState::On : PttState::Off;
    if (pttState_.load() == target) {
        if (!refused) {
            SettlePtt(asked, true);
        }
        return;
    }
    const RigAnswer answer = SetPttConfirmed(connection, on);
    if (answer == RigAnswer::Done) {
        pttState_ = target;
    } else if (answer == RigAnswer::Refused) {
        // A radio without a PTT the program can key: what it refused cannot be on.
        pttState_ = PttState::Off;
        if (on) {
            pttRefusedAsk_ = asked;
            NoteRefusal(rig_refusal::Ptt);
        }
    } else {
        pttState_ = PttState::Unknown; // asked again at the next round
    }
    if (!refused) {
        SettlePtt(asked, answer == RigAnswer::Done);
    }
}

RigAnswer LiveRig::SetPttConfirmed(RigConnection& connection, bool on) {
    const RigAnswer answer = connection.SetPtt(on);
    if (answer != RigAnswer::Done) {
        return answer;
    }
    bool reads = false;
    const RigAnswer read = connection.ReadPtt(reads);
    if (read == RigAnswer::NoAnswer) {
        return RigAnswer::NoAnswer;
    }
    // A radio that cannot tell is taken at its word; one that reads otherwise did not
    // carry it out (for PTT on: said, as a refusal).
    if (read == RigAnswer::Done && reads != on) {
        return on ? RigAnswer::Refused : RigAnswer::NoAnswer;
    }
    return RigAnswer::Done;
}

// said: a stop the operator asked for, whose refusal is told (Esc would not stop the radio);
// the stop at a (re)connection is quiet, as the radio's keyer may never have been used.
void LiveRig::StopRadioKeyer(RigConnection& connection, bool said) {
    const RigAnswer answer = connection.StopMorse();
    if (answer == RigAnswer::NoAnswer) {
        morseUnknown_ = true;
        return;
    }
    morseUnknown_ = false;
    morseSent_ = false;
    if (answer == RigAnswer::Refused && said) {
        NoteRefusal(rig_refusal::StopMorse);
    }
}

void LiveRig::ServeMorse(RigConnection& connection) {
    if (morseUnknown_) {
        StopRadioKeyer(connection, morseSent_);
    }
    const std::uint32_t stops = morse_.Stops();
    if (stops != stopsServed_) {
        stopsServed_ = stops;
        morse_.SkipStopped();
        morseText_.clear();
        if (morseSent_) {
            StopRadioKeyer(connection, true);
        }
    }
    RigMorseQueue::Entry entry;
    while (morse_.Pop(entry)) {
        if (entry.speedWpm != keyerSpeedWpm_ && !keyerSpeedRefused_) {
            // The text taken so far goes at the speed it was given at.
            SendMorseText(connection);
            const RigAnswer answer = connection.SetKeyerSpeed(entry.speedWpm);
            if (answer == RigAnswer::Done) {
                keyerSpeedWpm_ = entry.speedWpm;
            } else if (answer == RigAnswer::Refused) {
                // Asked once: a radio without a settable speed keys at its own.
                keyerSpeedRefused_ = true;
                NoteRefusal(rig_refusal::KeyerSpeed);
            }
        }
        morseText_ += entry.character;
    }
    SendMorseText(connection);
}

void LiveRig::SendMorseText(RigConnection& connection) {
    // A word space waits for the character after it: a text of blanks only is no command
    // the radio takes.
    if (morseText_.find_first_not_of(' ') == std::string::npos) {
        return;
    }
    if (connection.SendMorse(morseText_.c_str())) {
        morseSent_ = true;
    }
    // Cleared even when sending failed, so a refused text is not repeated.
    morseText_.clear();
}

void LiveRig::ReleaseRadio(RigConnection& connection) {
    if (morseSent_ || morseUnknown_ || morse_.Stops() != stopsServed_) {
        StopRadioKeyer(connection, false);
    }
    pttWanted_.store(false);
    if (pttState_.load() != PttState::Off) {
        const RigAnswer answer = SetPttConfirmed(connection, false);
        if (answer != RigAnswer::NoAnswer) {
            pttState_ = PttState::Off;
        }
    }
}

void LiveRig::ReleaseOnLastConnection() {
    if (!ReleasePending()) {
        return;
    }
    const HamlibFunctions* hamlib = Hamlib(nullptr, 0);
    RigConnection connection(*hamlib, target_);
    if (connection.Open()) {
        ReleaseRadio(connection);
    }
}

#endif

void LiveRig::DropQueuedMorse() {
    morse_.SkipStopped();
    RigMorseQueue::Entry entry;
    while (morse_.Pop(entry)) {
    }
    morseText_.clear();
}

void LiveRig::DropRequests() {
    DropQueuedMorse();
    // What the radio does now is not known: told again at the next connection.
    if (morseSent_) {
        morseUnknown_ = true;
        morseSent_ = false;
    }
    keyerSpeedWpm_ = 0;
    if (pttState_.load() != PttState::Off || pttWanted_.load()) {
        pttState_ = PttState::Unknown;
    }
    SettlePtt(pttAsked_.load(), false);
    std::lock_guard<std::mutex> lock(mutex_);
    tunesDone_ = tunesWanted_;
    readsDone_ = readsWanted_;
    tried_ = true;
    readingSignal_.notify_all();
}

} // namespace platform::live
