// The keyer in host mode on its real system calls: the device on a pseudo-terminal whose other
// side answers as the keyer would, and the bytes the device writes read back there.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/ports/live/winkeyer_device.h"

namespace {

using platform::TextKeyer;
using platform::live::WinkeyerDevice;
using namespace std::chrono_literals;

// The keyer's side of the pseudo-terminal: every byte the device writes is kept, and the
// host open (00 02) is answered with a version byte.
class KeyerSide {
public:
    KeyerSide() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            path_ = ptsname(master_);
            reader_ = std::thread([this] { Read(); });
        }
    }
    ~KeyerSide() {
        stop_ = true;
        if (reader_.joinable()) {
            reader_.join();
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    const std::string& Path() const { return path_; }

    // The bytes written since the last call, once count have come (or after 2 s, with what
    // came).
    std::vector<std::uint8_t> Take(std::size_t count) {
        const auto until = std::chrono::steady_clock::now() + 2s;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (bytes_.size() >= count || std::chrono::steady_clock::now() >= until) {
                    std::vector<std::uint8_t> taken;
                    taken.swap(bytes_);
                    return taken;
                }
            }
            std::this_thread::sleep_for(1ms);
        }
    }

private:
    void Read() {
        while (!stop_) {
            pollfd entry{master_, POLLIN, 0};
            if (poll(&entry, 1, 10) <= 0 || (entry.revents & POLLIN) == 0) {
                continue;
            }
            std::uint8_t buffer[64];
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) {
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            for (ssize_t i = 0; i < got; ++i) {
                bytes_.push_back(buffer[i]);
                const std::size_t n = bytes_.size();
                if (n >= 2 && bytes_[n - 2] == 0x00 && bytes_[n - 1] == 0x02) {
                    const std::uint8_t version = 23;
                    (void)write(master_, &version, 1);
                }
            }
        }
    }

    int master_ = -1;
    std::string path_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::uint8_t> bytes_;
};

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X ", byte);
        text += cell;
    }
    return text;
}

} // namespace

TEST(WinkeyerDeviceTest, ASpeedChangedWhileCharactersWaitGoesIntoTheBuffer) {
    KeyerSide keyer;
    ASSERT_FALSE(keyer.Path().empty()) << "no pseudo-terminal";
    WinkeyerDevice device(keyer.Path(), 1200);
    char reason[256] = "";
    ASSERT_TRUE(device.Open(reason, sizeof reason)) << reason;
    EXPECT_EQ(device.Version(), 23);
    // Host open, then serial echo switched on.
    EXPECT_EQ(Hex(keyer.Take(4)), "00 02 0E 04 ");

    TextKeyer& text = *device.Text();
    // Nothing in the keyer's buffer: the speed is set at once, a buffered one cancelled.
    EXPECT_EQ(text.Send('E', 20), TextKeyer::Answer::Taken);
    EXPECT_EQ(Hex(keyer.Take(4)), "1E 02 14 45 ");
    // E not yet echoed: the new speed goes into the buffer behind it, so E keeps its speed.
    EXPECT_EQ(text.Send('T', 30), TextKeyer::Answer::Taken);
    EXPECT_EQ(Hex(keyer.Take(3)), "1C 1E 54 ");
    text.Clear();
    EXPECT_EQ(Hex(keyer.Take(1)), "0A ");
    // The buffered speed went with the buffer: the keyer is back at 20, so 30 is set anew.
    EXPECT_EQ(text.Send('A', 30), TextKeyer::Answer::Taken);
    EXPECT_EQ(Hex(keyer.Take(4)), "1E 02 1E 41 ");
    device.Close(false);
    // Closing clears the buffer and ends host mode.
    EXPECT_EQ(Hex(keyer.Take(3)), "0A 00 03 ");
}
