#pragma once
// The signals of the live program. Every signal that would end it by default (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGUSR1/2, SIGALRM, SIGXCPU, the real-time signals...) ends it
// through the exit path on the foreground thread: the handler puts the key up at once (as the
// crash path does, without locks), notes the signal and wakes the key wait through a pipe, and
// the foreground, which spends its time waiting for keys, ends the program from there,
// saving the files. Should the foreground not get there within two seconds, an alarm ends
// the program from the handler. A crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS) puts the key up and the terminal back from inside the handler and then
// takes its default action. SIGPIPE and SIGXFSZ are ignored (the failed write is a run-time
// error). SIGWINCH marks the display for a new size.

namespace platform::live {

// Installs the handlers; the calling thread becomes the foreground thread.
void InstallSignalHandlers();

// The read end of the wake-up pipe, to be polled beside the keyboard; -1 before installing.
int SignalWakeFd();

// Empties the wake-up pipe and, on the foreground thread, ends the program with 128 + the
// signal number when a termination signal came.
void ServiceSignals();

bool OnForegroundThread();

// The termination signal noted and not yet acted on, or 0.
int PendingTerminationSignal();

// Whether a termination signal came at all: its handler has put the key up and armed a
// watchdog that ends the program two seconds later if the way out is stuck.
bool TerminationSignalCame();

// What the crash handler runs before the default action; separate for tests.
void RunCrashStages();

} // namespace platform::live
