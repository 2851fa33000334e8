// The live keyboard on a pipe: keys from bytes, the display flushed while waiting and when
// polled, and the signals that end the program through the exit path.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "platform/process/exit_path.h"
#include "platform/process/live/live_system.h"
#include "platform/process/live/signals.h"
#include "platform/terminal/live/terminal_keyboard.h"
#include "platform/time/timer.h"
#include "support/platform_fixture.h"

using namespace platform;
using namespace platform::live;
using platform::test::ProgramExit;

namespace {

// Draws nothing and counts the flushes the keyboard asks for, which is how the tests see when it
// refreshes the screen.
class CountingDisplay final : public Display {
public:
    void Flush() override { ++flushes; }
    int flushes = 0;
};

// A pipe takes the place of the terminal: Send writes the bytes a terminal would send, and the
// keyboard reads them from the other end.
class TerminalKeyboardTest : public PlatformTest {
protected:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        readEnd_ = fds[0];
        writeEnd_ = fds[1];
        InstallSignalHandlers();
        // The keyboard borrows display_, which is declared before it and so outlives it.
        keyboard_ = std::make_unique<TerminalKeyboard>(readEnd_, &display_);
    }
    void TearDown() override {
        close(readEnd_);
        if (writeEnd_ >= 0) {
            close(writeEnd_);
        }
    }
    // The bytes are in the pipe when this returns, so a key read that follows need not wait for
    // them.
    void Send(std::string_view bytes) {
        ASSERT_EQ(write(writeEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int readEnd_ = -1;
    int writeEnd_ = -1;
    CountingDisplay display_;
    std::unique_ptr<TerminalKeyboard> keyboard_;
};

// Uses the steady clock, which does not jump when the system time is set.
std::int64_t ElapsedMicros(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 since)
        .count();
}

// A hook is a plain function without an object, so it leaves the reason it was given in this
// variable.
ExitReason savedReason = ExitReason::Regular;
void RecordSave(ExitReason reason) { savedReason = reason; }

} // namespace

TEST_F(TerminalKeyboardTest, BytesBecomeKeysAndWaitingRemovesNothing) {
    // Three keys in one write: F1, a plain letter and Ctrl-Left, where the 5 is 1 plus 4 for Ctrl.
    // The decoder must find the borders between them.
    Send("\033OPa\033[1;5D");
    EXPECT_TRUE(keyboard_->KeyWaiting());
    EXPECT_TRUE(keyboard_->KeyWaiting());
    EXPECT_EQ(keyboard_->WaitKey(), KeyF(1));
    EXPECT_EQ(keyboard_->WaitKey(), 'a');
    EXPECT_EQ(keyboard_->WaitKey(), ExtendedKey(scan::CtrlLeft));
    EXPECT_FALSE(keyboard_->KeyWaiting());
}

TEST_F(TerminalKeyboardTest, ALongBurstOfTypingLosesNoKey) {
    // More keys at once than the decoder's queue holds: a paste, or typing while the program
    // was busy writing a file.
    std::string burst;
    for (int i = 0; i < 200; ++i) {
        burst += static_cast<char>('A' + i % 26);
    }
    // An F1 of several bytes comes last, so a sequence that arrives behind a full queue must also
    // survive whole.
    burst += "\x1b[11~";
    Send(burst);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(keyboard_->KeyWaiting()); // a lost key would leave the wait hanging
        ASSERT_EQ(keyboard_->WaitKey(), static_cast<KeyCode>('A' + i % 26));
    }
    ASSERT_TRUE(keyboard_->KeyWaiting());
    EXPECT_EQ(keyboard_->WaitKey(), KeyF(1));
    EXPECT_FALSE(keyboard_->KeyWaiting());
}

TEST_F(TerminalKeyboardTest, ThePcSplitOfExtendedKeysWorksOnIt) {
    pc.keyboard.Clear();
    // Puts the live keyboard in place of the scripted one, while the clock, files and other
    // services stay the fixture's.
    InstallServices({keyboard_.get(), &display_, &pc.clock, &pc.speaker, &pc.files, &pc.memory,
                     &pc.program});
    Send("\033[1;3Px");
    EXPECT_TRUE(KeyPressed());
    // An extended key takes two reads, first 0 and then its scan code. The plain x after it takes
    // one.
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), scan::AltF1);
    EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(TerminalKeyboardTest, ALoneEscapeComesAfterItsTimeout) {
    Send("\033");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(keyboard_->WaitKey(), KeyEsc);
    // An Escape may be the start of a longer sequence, so it counts as a key only after the
    // timeout. One millisecond of slack is allowed.
    EXPECT_GE(ElapsedMicros(start), KeyDecoder::EscapeTimeoutMicros - 1'000);
}

TEST_F(TerminalKeyboardTest, WaitingFlushesOnEntryAndAtEachPageChangeOfTheTicks) {
    struct Case {
        const char* name;
        int pageChanges; // noticed by the ticks during the 150 ms wait, 30 ms apart
    };
    for (const Case& c : {Case{"an idle wait sleeps", 0}, Case{"clock redraws wake it", 3}}) {
        SCOPED_TRACE(c.name);
        display_.flushes = 0;
        // The thread plays the timer ticks while this thread waits for the key. It gets its own
        // copy of the case.
        std::thread ticks([this, c] {
            for (int i = 0; i < c.pageChanges; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                platform::NoteTickPageChange();
            }
            // The key comes after about 150 ms in both cases: three changes take 90 ms and leave
            // 60.
            std::this_thread::sleep_for(std::chrono::milliseconds(150 - 30 * c.pageChanges));
            Send("k");
        });
        EXPECT_EQ(keyboard_->WaitKey(), 'k');
        // Joined before the next round, as destroying a thread that is still joinable ends the
        // process.
        ticks.join();
        // Once on entry, then once per wake by a change (changes close together may share
        // one wake-up); never on a timer of its own.
        EXPECT_GE(display_.flushes, 1 + (c.pageChanges > 0 ? 1 : 0));
        // With no changes both bounds are 1, so an idle wait flushes exactly once; with three
        // changes 2 to 4 flushes are accepted.
        EXPECT_LE(display_.flushes, 1 + c.pageChanges);
    }
}

namespace {

// A clock the test sets, for the keyboard's flush timing.
std::atomic<std::int64_t> fakeNowMicros{0};
std::int64_t FakeNowMicros() { return fakeNowMicros.load(); }

} // namespace

TEST_F(TerminalKeyboardTest, PollingFlushesOnlyWhenAFlushIsDue) {
    fakeNowMicros = 1'000'000;
    // A second keyboard on the same pipe, with the test's clock. Nothing is sent, so each poll
    // finds no key and only the flushing is seen.
    TerminalKeyboard keyboard(readEnd_, &display_, FakeNowMicros);
    struct Step {
        const char* name;
        std::int64_t advanceMicros; // before the poll
        int flushes;                // after it
    };
    const std::int64_t due = TerminalKeyboard::PollFlushMicros;
    // The advances add up. At exactly the interval nothing is due and one microsecond later it is,
    // so the comparison must be strict.
    const Step steps[] = {
        {"the first poll flushes", 0, 1},
        {"a poll right after a flush does not", 0, 1},
        {"nor one at the end of the interval", due, 1},
        {"one just after it does", 1, 2},
        {"and the interval counts from that flush", due, 2},
        {"past it again", 1, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        fakeNowMicros += step.advanceMicros;
        EXPECT_FALSE(keyboard.KeyWaiting());
        EXPECT_EQ(display_.flushes, step.flushes);
    }
}

TEST_F(TerminalKeyboardTest, TerminationSignalsEndTheProgramFromTheKeyWait) {
    struct Case {
        const char* name;
        int signalNumber;
        int exitCode;
    };
    // The exit codes follow the shell's rule of 128 plus the signal number: SIGTERM is 15 and
    // gives 143.
    const Case cases[] = {{"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}, {"SIGINT", SIGINT, 130}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The exit path keeps its state between runs, so it is reset before each row, and the hook
        // is set again after that.
        ResetExitPath();
        savedReason = ExitReason::Regular;
        SetExitHook(ExitStage::SaveFiles, RecordSave);
        // The handler has run by the time raise returns, but the program ends only at the next
        // look at the keyboard, where saving files is possible.
        raise(row.signalNumber);
        try {
            keyboard_->KeyWaiting();
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramExit& exit) {
            // The fixture turns the end of the program into an exception, so the test can check
            // the code and go on.
            EXPECT_EQ(exit.exitCode, row.exitCode);
        }
        EXPECT_EQ(savedReason, ExitReason::Signal) << "the files are saved";
        // The signal must be used up, or the next row would end because of this one.
        EXPECT_EQ(PendingTerminationSignal(), 0);
    }
}

TEST_F(TerminalKeyboardTest, ASignalWakesAKeyWait) {
    const pthread_t foreground = pthread_self();
    std::thread sender([foreground] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // Sent to the waiting thread itself; a signal to the process could be handled on the
        // sender thread and leave the wait asleep.
        pthread_kill(foreground, SIGTERM);
    });
    try {
        keyboard_->WaitKey();
        ADD_FAILURE() << "no key came, yet the wait ended";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.exitCode, 143);
    }
    sender.join();
}

TEST_F(TerminalKeyboardTest, ASignalCutsASleepShort) {
    LiveClock clock;
    const pthread_t foreground = pthread_self();
    std::thread sender([foreground] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(foreground, SIGHUP);
    });
    const auto start = std::chrono::steady_clock::now();
    try {
        clock.SleepMicros(3'000'000);
        ADD_FAILURE() << "slept on";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.exitCode, 129);
    }
    // The signal comes after about 50 ms. The limit lies well above that for a slow machine, yet a
    // full second below the sleep asked for.
    EXPECT_LT(ElapsedMicros(start), 2'000'000);
    sender.join();
}

TEST_F(TerminalKeyboardTest, TheEndOfInputEndsTheProgramAsAHangUp) {
    close(writeEnd_);
    // Marks the end as closed, so TearDown does not close the same number again.
    writeEnd_ = -1;
    try {
        keyboard_->KeyWaiting();
        ADD_FAILURE() << "the program went on";
    } catch (const ProgramExit& exit) {
        // The same code as for SIGHUP, 128 plus 1, as a terminal that is gone is treated as a
        // hang-up.
        EXPECT_EQ(exit.exitCode, 129);
    }
}

namespace {

// Uses write and not a stream, because the hooks run inside a signal handler, where buffered
// output is not allowed.
void Say(const char* text) {
    ssize_t ignored = write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}
// The reason goes into the text, so the test can tell a crash from a regular end.
void KeyUpHook(ExitReason reason) { Say(reason == ExitReason::Crash ? "key up on crash\n" : "key up\n"); }
void TicksHook(ExitReason) { Say("ticks stopped\n"); }
void SaveHook(ExitReason) { Say("files saved\n"); }
void TerminalHook(ExitReason) { Say("terminal back\n"); }

// Runs in the child process of the death test. Each stage has a hook that prints a line, so the
// output shows which stages ran and in what order.
[[noreturn]] void CrashWith(int signalNumber) {
    InstallSignalHandlers();
    SetExitHook(ExitStage::Keying, KeyUpHook);
    SetExitHook(ExitStage::Ticks, TicksHook);
    SetExitHook(ExitStage::SaveFiles, SaveHook);
    SetExitHook(ExitStage::Terminal, TerminalHook);
    if (signalNumber == SIGABRT) {
        std::abort();
    }
    raise(signalNumber);
    // Reached only if the signal did not kill the process; the normal exit then makes the test
    // fail.
    std::_Exit(0);
}

} // namespace

TEST(CrashSignalTest, CrashPutsTheKeyUpAndTheTerminalBackThenDies) {
    // The threadsafe style starts the test program anew for the child instead of only forking it,
    // which matters as other tests here use threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using testing::AllOf;
    using testing::HasSubstr;
    using testing::Not;
    for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        SCOPED_TRACE(signalNumber);
        // The process must still die of the original signal, not of an exit code. The two lines
        // must follow each other directly: after a crash the stages for ticks and files are passed
        // over.
        EXPECT_EXIT(CrashWith(signalNumber), testing::KilledBySignal(signalNumber),
                    AllOf(HasSubstr("key up on crash\nterminal back\n"),
                          Not(HasSubstr("ticks")), Not(HasSubstr("files"))));
    }
}
