#include "platform/process/live/signals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/process/exit_path.h"
#include "platform/terminal/live/terminal_display.h"

namespace platform::live {
namespace {

struct SignalState {
    int wakeRead = -1;
    int wakeWrite = -1;
    std::atomic<int> pendingTermination{0};
    std::atomic<bool> terminating{false};  // a termination signal came (never cleared)
    std::atomic<int> firstTermination{0};  // the first one, whose code the program ends with
    pthread_t foreground{};
    bool installed = false;
};

SignalState signalState;

// Every signal whose default action ends the process, but for SIGKILL (which cannot be
// caught), the crash signals, SIGPIPE and SIGXFSZ (ignored) and the real-time signals
// (SIGRTMIN..SIGRTMAX, numbered at run time): the program ends through the exit path on the
// foreground thread, as on SIGTERM.
constexpr int TerminationSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1,
                                      SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
                                      SIGIO,   SIGPWR,  SIGSTKFLT};
// Signals the kernel raises for a fault of the program itself: only async-signal-safe work
// (key up, terminal back), then the default action.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// Big enough for the handlers to run after a stack overflow.
alignas(16) char alternateStack[64 * 1024];

void Wake() {
    if (signalState.wakeWrite >= 0) {
        const char byte = 1;
        ssize_t ignored = write(signalState.wakeWrite, &byte, 1);
        (void)ignored;
    }
}

// The watchdog's alarm: the regular way out has had this long once a termination signal came.
constexpr unsigned ExitWatchdogSeconds = 2;

void OnTermination(int signalNumber) {
    if (!signalState.terminating.exchange(true)) {
        signalState.firstTermination.store(signalNumber);
        // The key goes up now, whatever the foreground is doing (blocked in a write to a
        // terminal that no longer reads, say): the lines are released straight into the
        // registers and the port devices closed, so no tick can key again. The regular way
        // out follows on the foreground and saves the files.
        RunExitStage(ExitStage::Keying, ExitReason::Crash);
        alarm(ExitWatchdogSeconds);
    } else if (signalNumber == SIGALRM) {
        // The watchdog: the foreground did not get out in time (stuck where no signal
        // reaches it). The terminal is put back as after a crash and the program ends with
        // the first signal's code; the log is on disk already, contact by contact.
        RunCrashStages();
        _exit(128 + signalState.firstTermination.load());
    }
    int expected = 0;
    signalState.pendingTermination.compare_exchange_strong(expected, signalNumber);
    Wake();
}

void OnResize(int) {
    TerminalDisplay::NoteResize();
    Wake();
}

void OnCrash(int signalNumber) {
    RunCrashStages();
    // The handler was installed with SA_RESETHAND: this takes the default action.
    raise(signalNumber);
}

void Install(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

} // namespace

void RunCrashStages() {
    RunExitStage(ExitStage::Keying, ExitReason::Crash);
    RunExitStage(ExitStage::Terminal, ExitReason::Crash);
}

void InstallSignalHandlers() {
    signalState.foreground = pthread_self();
    if (!signalState.installed) {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            signalState.wakeRead = fds[0];
            signalState.wakeWrite = fds[1];
        }
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof alternateStack;
        sigaltstack(&stack, nullptr);
        signalState.installed = true;
    }
    for (int signalNumber : TerminationSignals) {
        Install(signalNumber, OnTermination, SA_RESTART);
    }
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        Install(signalNumber, OnTermination, SA_RESTART);
    }
    Install(SIGWINCH, OnResize, SA_RESTART);
    for (int signalNumber : CrashSignals) {
        Install(signalNumber, OnCrash, static_cast<int>(SA_RESETHAND | SA_ONSTACK | SA_NODEFER));
    }
    std::signal(SIGPIPE, SIG_IGN);
    // A write past the file-size limit then fails with EFBIG and ends as the run-time error
    // of a failed write, through the exit path, instead of killing the program mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    // Job control would stop the program with the transmitter possibly keyed.
    std::signal(SIGTSTP, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN);
    std::signal(SIGTTOU, SIG_IGN);
}

int SignalWakeFd() { return signalState.wakeRead; }

bool OnForegroundThread() {
    return signalState.installed && pthread_equal(pthread_self(), signalState.foreground) != 0;
}

int PendingTerminationSignal() { return signalState.pendingTermination.load(); }

bool TerminationSignalCame() { return signalState.terminating.load(); }

void ServiceSignals() {
    if (signalState.wakeRead >= 0) {
        char buffer[64];
        while (read(signalState.wakeRead, buffer, sizeof buffer) > 0) {
        }
    }
    if (!OnForegroundThread()) {
        return;
    }
    if (const int signalNumber = signalState.pendingTermination.exchange(0)) {
        ExitProgram(128 + signalNumber, ExitReason::Signal);
    }
}

} // namespace platform::live
