// The keyer in host mode on a pseudo-terminal, with a small keyer of the test's own on the
// master side: what the open sends and takes as the version, the speed bytes for the panel
// speeds, a stray XOFF, and a keyer that goes away.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/platform/live/winkeyer_device.h"
#include "console/platform/ports.h"
#include "keyer/device_speed.h"

namespace {

using platform::TextKeyer;
using platform::live::WinkeyerDevice;
using Bytes = std::vector<std::uint8_t>;

// The master side of a pseudo-terminal as a keyer: it answers the echo test (when told to)
// and host open (with the bytes it is given), and keeps every byte it was sent.
class ScriptedKeyer {
public:
    ScriptedKeyer() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            path_ = ptsname(master_);
            // Kept open, so that what the device wrote before its close can still be read.
            slave_ = open(path_.c_str(), O_RDWR | O_NOCTTY);
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~ScriptedKeyer() {
        HangUp();
        if (slave_ >= 0) {
            close(slave_);
        }
    }
    ScriptedKeyer(const ScriptedKeyer&) = delete;
    ScriptedKeyer& operator=(const ScriptedKeyer&) = delete;

    const std::string& Path() const { return path_; }
    void AnswerEchoTest(bool answer) { echoTest_.store(answer); }
    void AnswerHostOpen(Bytes bytes) {
        const std::lock_guard<std::mutex> lock(mutex_);
        hostOpenAnswer_ = std::move(bytes);
    }
    // Sends a byte to the device and waits until it stands in the device's input queue, which
    // the slave kept open here shares.
    bool SendNow(std::uint8_t byte) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            [[maybe_unused]] const ssize_t n = write(master_, &byte, 1);
        }
        for (int i = 0; i < 200; ++i) {
            int waiting = 0;
            if (ioctl(slave_, FIONREAD, &waiting) == 0 && waiting > 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    Bytes Received() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // Waits up to 2 s for the bytes received to end with these.
    bool WaitForTail(const Bytes& tail) {
        for (int i = 0; i < 200; ++i) {
            const Bytes got = Received();
            if (got.size() >= tail.size() &&
                std::equal(tail.begin(), tail.end(), got.end() - static_cast<long>(tail.size()))) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The master closed for good, once the reading thread no longer polls it (a poll under
    // way would keep the pseudo-terminal alive until it returns).
    void HangUp() {
        stop_.store(true);
        if (thread_.joinable()) {
            thread_.join();
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        if (master_ >= 0) {
            close(master_);
            master_ = -1;
        }
    }

private:
    void Run() {
        while (!stop_.load()) {
            int fd = -1;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                fd = master_;
            }
            if (fd < 0) {
                return;
            }
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, 10) <= 0 || (entry.revents & POLLIN) == 0) {
                continue;
            }
            std::uint8_t bytes[64];
            const std::lock_guard<std::mutex> lock(mutex_);
            const ssize_t got = read(master_, bytes, sizeof bytes);
            for (ssize_t i = 0; i < got; ++i) {
                Take(bytes[i]);
            }
        }
    }
    // With the mutex held.
    void Take(std::uint8_t byte) {
        received_.push_back(byte);
        const std::size_t n = received_.size();
        if (n >= 3 && received_[n - 3] == 0x00 && received_[n - 2] == 0x04 && echoTest_.load()) {
            [[maybe_unused]] const ssize_t w = write(master_, &byte, 1);
        } else if (n >= 2 && received_[n - 2] == 0x00 && byte == 0x02) {
            if (!hostOpenAnswer_.empty()) {
                [[maybe_unused]] const ssize_t w =
                    write(master_, hostOpenAnswer_.data(), hostOpenAnswer_.size());
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::mutex mutex_;
    Bytes received_;
    Bytes hostOpenAnswer_{31};
    std::atomic<bool> echoTest_{true};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool Contains(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

const Bytes Resync = {0x13, 0x13, 0x13, 0x00, 0x04, 0x55};
const Bytes HostOpen = {0x00, 0x02};
const Bytes HostClose = {0x00, 0x03};

TEST(WinkeyerDeviceLive, TheOpenResynchronisesAndTakesOnlyAVersionByteAsTheVersion) {
    struct Row {
        const char* name;
        bool echoTest;
        Bytes hostOpenAnswer;
        bool opens;
        int version;
        int generation;
        const char* reason; // a part of it
    };
    const Row rows[] = {
        {"a third generation keyer", true, {31}, true, 31, 3, ""},
        {"a second generation keyer", true, {23}, true, 23, 2, ""},
        {"a first generation keyer", true, {10}, true, 10, 1, ""},
        {"a stray status and speed-pot byte before the version", true, {0xC4, 0x85, 30},
         true, 30, 3, ""},
        {"no byte in the range of the versions", true, {0xC4, 0x05, 0x41}, false, 0, 0,
         "zla wersja"},
        {"no answer to host open", true, {}, false, 0, 0, "nie odpowiada"},
        {"no answer to the echo test", false, {31}, false, 0, 0, "nie odpowiada"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedKeyer keyer;
        ASSERT_FALSE(keyer.Path().empty());
        keyer.AnswerEchoTest(row.echoTest);
        keyer.AnswerHostOpen(row.hostOpenAnswer);
        WinkeyerDevice device(keyer.Path(), 1200);
        char reason[256] = "";
        EXPECT_EQ(device.Open(reason, sizeof reason), row.opens) << reason;
        EXPECT_NE(std::strstr(reason, row.reason), nullptr) << reason;
        const Bytes sent = keyer.Received();
        ASSERT_GE(sent.size(), Resync.size());
        EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 6), Resync) << "NOPs and the echo test first";
        if (row.opens) {
            // Echo on, then our PTT timing and pins (lead and tail 50 ms, PTT keyed).
            EXPECT_TRUE(keyer.WaitForTail({0x0E, 0x04, 0x04, 5, 5, 0x09, 0x07}));
            EXPECT_EQ(device.Version(), row.version);
            EXPECT_EQ(device.Generation(), row.generation);
            EXPECT_FALSE(Contains(sent, HostClose));
            device.Close(false);
            EXPECT_TRUE(keyer.WaitForTail({0x0A, 0x00, 0x03})) << "cleared and host mode ended";
        } else {
            // Given up on, and host mode closed in case the keyer opened it after all.
            EXPECT_TRUE(keyer.WaitForTail(HostClose));
            EXPECT_FALSE(device.IsOpen());
        }
        if (row.echoTest) {
            EXPECT_TRUE(Contains(sent, HostOpen));
        } else {
            EXPECT_FALSE(Contains(sent, HostOpen)) << "no host open while out of step";
        }
    }
}

// The first character at a panel speed: the speed set at once (the buffered one cancelled)
// to the speed whose dot is the engine's, then the character.
TEST(WinkeyerDeviceLive, ThePanelSpeedReachesTheKeyerAsTheDeviceSpeed) {
    struct Row {
        std::uint8_t panel;
        Bytes bytes;
    };
    const Row rows[] = {
        {20, {0x1E, 0x02, 14, 'C'}},
        {32, {0x1E, 0x02, 24, 'C'}},
        {40, {0x1E, 0x02, 31, 'C'}},
        {60, {0x1E, 0x02, 43, 'C'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.panel));
        ScriptedKeyer keyer;
        WinkeyerDevice device(keyer.Path(), 1200);
        char reason[256] = "";
        ASSERT_TRUE(device.Open(reason, sizeof reason)) << reason;
        EXPECT_EQ(device.Send('C', DeviceWpmForPanelSpeed(row.panel)), TextKeyer::Answer::Taken);
        EXPECT_TRUE(keyer.WaitForTail(row.bytes));
    }
}

// A keyer and the device on it, opened.
class OpenWinkeyer : public testing::Test {
protected:
    void SetUp() override {
        char reason[256] = "";
        ASSERT_TRUE(device.Open(reason, sizeof reason)) << reason;
        platform::TakePortEvent();
    }

    ScriptedKeyer keyer;
    WinkeyerDevice device{keyer.Path(), 1200};
};

TEST(WinkeyerDeviceLive, ThePttTimingGivenIsSetAtTheOpen) {
    ScriptedKeyer keyer;
    WinkeyerDevice device(keyer.Path(), 1200, {true, 120, 30});
    char reason[256] = "";
    ASSERT_TRUE(device.Open(reason, sizeof reason)) << reason;
    EXPECT_TRUE(keyer.WaitForTail({0x04, 12, 3, 0x09, 0x07}));
    ScriptedKeyer other;
    WinkeyerDevice withoutPtt(other.Path(), 1200, {false, 0, 0});
    ASSERT_TRUE(withoutPtt.Open(reason, sizeof reason)) << reason;
    EXPECT_TRUE(other.WaitForTail({0x04, 0, 0, 0x09, 0x06}));
}

TEST_F(OpenWinkeyer, AStrayXoffHoldsBackABoundedTimeThenTheStatusIsAskedAndSaid) {
    ASSERT_TRUE(keyer.SendNow(0xC1)); // XOFF while idle, and the keyer then says nothing more
    EXPECT_EQ(device.Poll(), TextKeyer::Answer::Taken);
    EXPECT_EQ(device.Send('E', 24), TextKeyer::Answer::Wait);
    const auto start = std::chrono::steady_clock::now();
    TextKeyer::Answer answer = TextKeyer::Answer::Wait;
    while (answer == TextKeyer::Answer::Wait &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        answer = device.Send('E', 24);
    }
    EXPECT_EQ(answer, TextKeyer::Answer::Taken) << "held for good";
    const Bytes sent = keyer.Received();
    EXPECT_TRUE(Contains(sent, {0x15})) << "the status asked";
    EXPECT_TRUE(platform::TakePortEvent());
    char notice[128] = "";
    ASSERT_TRUE(device.TakeNotice(notice, sizeof notice));
    EXPECT_NE(std::strstr(notice, "XOFF"), nullptr) << notice;
    EXPECT_FALSE(device.TakeNotice(notice, sizeof notice)) << "said once";
}

TEST_F(OpenWinkeyer, AKeyerAnsweringTheStatusFreesTheSendingAtOnce) {
    ASSERT_TRUE(keyer.SendNow(0xC1));
    EXPECT_EQ(device.Send('E', 24), TextKeyer::Answer::Wait);
    for (int i = 0; i < 100 && !Contains(keyer.Received(), {0x15}); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        device.Send('E', 24);
    }
    ASSERT_TRUE(Contains(keyer.Received(), {0x15}));
    ASSERT_TRUE(keyer.SendNow(0xC0)); // the keyer's answer: no XOFF
    EXPECT_EQ(device.Send('E', 24), TextKeyer::Answer::Taken);
}

TEST_F(OpenWinkeyer, AKeyerThatGoesAwayIsAFailedDevice) {
    char reason[256] = "";
    EXPECT_FALSE(device.Failed(reason, sizeof reason));
    keyer.HangUp();
    // Between messages: the poll finds it gone, and the foreground is woken for it.
    EXPECT_EQ(device.Poll(), TextKeyer::Answer::Taken);
    EXPECT_TRUE(device.Failed(reason, sizeof reason));
    EXPECT_NE(std::strstr(reason, "blad wejscia/wyjscia"), nullptr) << reason;
    EXPECT_TRUE(platform::TakePortEvent());
    EXPECT_EQ(device.Send('E', 24), TextKeyer::Answer::Taken) << "sent nowhere, no wait";
    device.Close(false);
    EXPECT_FALSE(device.IsOpen());
}

} // namespace
