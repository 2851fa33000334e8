// The terminal front-end's writer on a pipe standing in for the terminal: a terminal that
// stops reading is waited for, given up only once a termination signal has come and it has
// taken nothing for the grace, and a terminal that is gone is given up at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/terminal/live/terminal_writer.h"

namespace {

using platform::live::TerminalWriter;
using namespace std::chrono_literals;

std::atomic<bool> signalCame{false};
bool SignalCame() { return signalCame.load(); }

// More than a pipe holds, so that a reader that does not read stalls the writer.
const std::string Bulk(1 << 20, 'x');

class TerminalWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        signalCame.store(false);
        ASSERT_EQ(pipe(fds_), 0);
        writer_.Open(fds_[1]);
        ASSERT_GE(writer_.Fd(), 0);
    }
    void TearDown() override {
        if (writing_.joinable()) {
            writing_.join();
        }
        writer_.Close();
        CloseEnd(0);
        CloseEnd(1);
    }
    void CloseEnd(int end) {
        if (fds_[end] >= 0) {
            close(fds_[end]);
            fds_[end] = -1;
        }
    }
    // The bulk written from a thread of its own, as the foreground's flush would.
    void StartWriting() {
        writing_ = std::thread([this] {
            writer_.Write(Bulk.data(), Bulk.size());
            done_.store(true);
        });
    }
    // Until the write has returned; false when it has not within 10 s.
    bool WaitForWrite() {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!done_.load() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        return done_.load();
    }
    // Reads what the writer sends until the write has returned; the count read.
    std::size_t Drain() {
        fcntl(fds_[0], F_SETFL, O_NONBLOCK);
        std::size_t total = 0;
        char buffer[65536];
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < until) {
            const ssize_t n = read(fds_[0], buffer, sizeof buffer);
            if (n > 0) {
                total += static_cast<std::size_t>(n);
            } else if (done_.load()) {
                break;
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        return total;
    }

    int fds_[2] = {-1, -1};
    TerminalWriter writer_{SignalCame};
    std::thread writing_;
    std::atomic<bool> done_{false};
};

} // namespace

TEST_F(TerminalWriterTest, ATerminalThatStopsReadingIsWaitedForWithoutASignal) {
    StartWriting();
    // Longer than the grace: without a signal nothing is given up.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * TerminalWriter::AbandonAfterMs));
    EXPECT_FALSE(done_.load()) << "the write returned while the terminal took nothing";
    EXPECT_EQ(Drain(), Bulk.size());
    ASSERT_TRUE(WaitForWrite());
    EXPECT_FALSE(writer_.Abandoned());
}

TEST_F(TerminalWriterTest, AfterASignalAStalledTerminalIsGivenUpAfterTheGrace) {
    signalCame.store(true);
    const auto start = std::chrono::steady_clock::now();
    StartWriting();
    ASSERT_TRUE(WaitForWrite()) << "the write never gave up";
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(writer_.Abandoned());
    EXPECT_GE(waited, std::chrono::milliseconds(TerminalWriter::AbandonAfterMs));
    // Given up for the rest of the run: later writes send nothing, even to a reader.
    char buffer[65536];
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    while (read(fds_[0], buffer, sizeof buffer) > 0) {
    }
    writer_.Write("more", 4);
    EXPECT_EQ(read(fds_[0], buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EAGAIN);
}

TEST_F(TerminalWriterTest, ASignalDoesNotCutATerminalThatStillReads) {
    signalCame.store(true);
    StartWriting();
    EXPECT_EQ(Drain(), Bulk.size());
    ASSERT_TRUE(WaitForWrite());
    EXPECT_FALSE(writer_.Abandoned());
}

TEST_F(TerminalWriterTest, ATerminalThatIsGoneIsGivenUpAtOnce) {
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    CloseEnd(0);
    writer_.Write("text", 4);
    EXPECT_TRUE(writer_.Abandoned());
    sigaction(SIGPIPE, &before, nullptr);
}
