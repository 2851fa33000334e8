// The live serial and parallel port devices on their real system calls. A pseudo-terminal
// stands in for the device; the driver program (tests/preload/port_line_driver.cpp) runs
// the device code in its own process under the ioctl library
// (tests/preload/port_ioctl_shim.cpp), whose log shows every modem-line and ppdev call.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/ports/live/parallel_port_device.h"
#include "platform/ports/live/serial_port_device.h"

// The environment of this process, which RunDriver copies and changes for the child without
// touching its own.
extern char** environ;

namespace {

using platform::live::ParallelPortDevice;
using platform::live::SerialPortDevice;

// A pseudo-terminal pair; the slave's path is the device the tests open.
class PseudoTerminal {
public:
    // On failure slave_ stays empty, and the tests check for that before they use the path.
    PseudoTerminal() {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // program.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            // ptsname returns a buffer that its next call overwrites, so the path is copied at
            // once.
            slave_ = ptsname(master_);
        }
    }
    ~PseudoTerminal() {
        if (master_ >= 0) {
            // The master stays open as long as the object lives, because the slave can no longer
            // be used once its master is closed.
            close(master_);
        }
    }
    // A copy would close the same descriptor a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    const std::string& Slave() const { return slave_; }

private:
    int master_ = -1;
    std::string slave_;
};

// A directory of its own for each test, removed with its content when the test leaves its scope,
// also after a failed ASSERT.
class TempDirectory {
public:
    TempDirectory() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/talmir-ports-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDirectory() {
        if (!path_.empty()) {
            const std::string command = "rm -rf '" + path_ + "'";
            (void)std::system(command.c_str());
        }
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    // Without a directory this would give a path right under the root, so tests assert Made()
    // first.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    bool Made() const { return !path_.empty(); }

private:
    std::string path_;
};

// A file that cannot be opened gives an empty text. A driver that left no log therefore shows up
// as a difference from the expected log and not as an error here.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would then be found without end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Runs the driver under the ioctl library; the log it leaves, or a message when it could not
// run or did not end well.
std::string RunDriver(const std::string& kind, const std::string& device,
                      const std::vector<std::string>& steps, const std::string& fail,
                      const std::string& logPath) {
    // The first entry is both the program to start and its argv[0]; posix_spawn takes it as a path
    // and does not search PATH.
    std::vector<std::string> arguments = {TALMIR_PORT_DRIVER, kind, device};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        // rfind with position 0 can match just at the start, so it tests for a prefix. Variables
        // set anew below are dropped here, as a name listed twice could be read either way; a
        // PORT_SHIM_FAIL left in the caller's environment would make calls fail in rows that
        // expect none.
        if (text.rfind("LD_PRELOAD=", 0) != 0 && text.rfind("PORT_SHIM_", 0) != 0 &&
            text.rfind("ASAN_OPTIONS=", 0) != 0) {
            environment.push_back(text);
        }
    }
    environment.push_back(std::string("LD_PRELOAD=") + TALMIR_PORT_SHIM);
    environment.push_back("PORT_SHIM_LOG=" + logPath);
    if (!fail.empty()) {
        environment.push_back("PORT_SHIM_FAIL=" + fail);
    }
    // The address sanitizer wants its run-time first; the library comes before it here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options the caller gave are kept and ours is joined with a colon: "a=1" becomes
    // "a=1:verify_asan_link_order=0". With no options, or empty ones, there is no leading colon.
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                          (asan != nullptr && *asan != '\0' ? ":" : "") +
                          "verify_asan_link_order=0");

    // These pointers lead into the strings of arguments and environment, so neither vector may
    // change from here until the spawn. Both pointer lists end with a null pointer, as the call
    // requires.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    pid_t child = 0;
    // The error comes back as the return value and not in errno, so strerror is given that value.
    const int error = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data());
    if (error != 0) {
        return std::string("driver not started: ") + std::strerror(error);
    }
    int status = 0;
    // Waiting for the end of the child matters twice: its log is complete when it is read, and no
    // zombie is left behind.
    if (waitpid(child, &status, 0) != child) {
        return "driver lost";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // This is the raw wait status: on Linux an exit code of 1 shows as 256, and a death by
        // signal shows the signal's number. The log is added to show how far the driver came.
        return "driver failed with status " + std::to_string(status) + "\n" + ReadWhole(logPath);
    }
    return ReadWhole(logPath);
}

// One run of the driver. In the expected log the lines with "#" are the driver's steps and
// results, and the others are system calls, so the log shows which step caused which call. A step
// w01 writes 01h to the register.
struct DriverCase {
    const char* name;
    std::vector<std::string> steps;
    // The call's name and which of its occurrences fails: with "TIOCMSET:2" the one made by the
    // open succeeds and the next one fails.
    const char* fail; // PORT_SHIM_FAIL, or empty
    const char* log;  // {path} stands for the device's path
};

// The ASSERT macros return from the function they stand in, which is why this one returns void. A
// failed ASSERT ends the remaining rows, while a log that differs lets them go on.
void RunCases(const char* kind, const std::vector<DriverCase>& cases) {
    TempDirectory temp;
    ASSERT_TRUE(temp.Made());
    int number = 0;
    for (const DriverCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A new terminal for each row, so no line settings carry over from the row before.
        PseudoTerminal terminal;
        ASSERT_FALSE(terminal.Slave().empty());
        // Numbered, so that one row's log cannot be taken for another's.
        const std::string logPath = temp.File("log" + std::to_string(++number));
        const std::string log = RunDriver(kind, terminal.Slave(), row.steps, row.fail, logPath);
        // The whole log is compared, so an extra, missing or misplaced call fails the row. The
        // path changes from run to run and is filled in here.
        EXPECT_EQ(log, ReplaceAll(row.log, "{path}", terminal.Slave()));
    }
}

// Should the program die where no handler runs (SIGKILL), the kernel's last close of the
// device drops DTR and RTS only with hang-up on close set: the open sets it.
TEST(SerialPortDeviceLive, OpeningSetsHangUpOnClose) {
    TempDirectory temp;
    ASSERT_TRUE(temp.Made());
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.Slave().empty());
    // The flag is first cleared and asked for, so that the later "on" can only come from the open
    // and not from the terminal's initial settings.
    const std::string log = RunDriver("serial", terminal.Slave(),
                                      {"nohupcl", "hupcl?", "open", "hupcl?", "close"}, "",
                                      temp.File("log"));
    const std::size_t before = log.find("# hupcl off");
    const std::size_t after = log.find("# hupcl on");
    EXPECT_NE(before, std::string::npos) << log;
    EXPECT_NE(after, std::string::npos) << log;
    // Finding both answers is not enough: "off" has to be logged before "on", which shows the open
    // turned it on.
    EXPECT_LT(before, after) << log;
}

// The open reads the lines and writes them back with DTR and RTS down; OUT2 keeps the level that
// was read. After that a call is made only when bit 0 or 1 differs from what was last set, so w09
// after w01 causes none: bit 3 is not passed on.
TEST(SerialPortDeviceLive, ModemLinesFollowTheRegisterAndAreReleased) {
    // A failed TIOCMSET must not be remembered as done. With "TIOCMSET:2" the first w01 fails, w00
    // needs no call because the lines still count as down, and the second w01 tries again. The
    // close uses TIOCMBIC, which clears the lines whatever was remembered; that is why DTR still
    // drops after the failed w00 of "TIOCMSET:3". An open that fails half-way closes its
    // descriptor, so the later w01 reaches nothing.
    RunCases("serial",
             {
                 {"open drops the lines Linux raised; DTR is bit 0, RTS bit 1; only changes "
                  "reach the system; close releases",
                  {"open", "w01", "w01", "w09", "w03", "w02", "w00", "w01", "close"},
                  "",
                  "# open\n"
                  "TIOCMGET dtr=1 rts=1 out2=1\n"
                  "TIOCMSET dtr=0 rts=0 out2=1\n"
                  "# open ok\n"
                  "# w01\n"
                  "TIOCMSET dtr=1 rts=0 out2=1\n"
                  "# w01\n"
                  "# w09\n"
                  "# w03\n"
                  "TIOCMSET dtr=1 rts=1 out2=1\n"
                  "# w02\n"
                  "TIOCMSET dtr=0 rts=1 out2=1\n"
                  "# w00\n"
                  "TIOCMSET dtr=0 rts=0 out2=1\n"
                  "# w01\n"
                  "TIOCMSET dtr=1 rts=0 out2=1\n"
                  "# close\n"
                  "TIOCMBIC dtr=0 rts=0 out2=1\n"
                  "close\n"},
                 {"the crash close releases the lines with the same calls",
                  {"open", "w03", "crash-close"},
                  "",
                  "# open\n"
                  "TIOCMGET dtr=1 rts=1 out2=1\n"
                  "TIOCMSET dtr=0 rts=0 out2=1\n"
                  "# open ok\n"
                  "# w03\n"
                  "TIOCMSET dtr=1 rts=1 out2=1\n"
                  "# crash-close\n"
                  "TIOCMBIC dtr=0 rts=0 out2=1\n"
                  "close\n"},
                 {"a device destroyed while open releases its lines",
                  {"open", "w01"},
                  "",
                  "# open\n"
                  "TIOCMGET dtr=1 rts=1 out2=1\n"
                  "TIOCMSET dtr=0 rts=0 out2=1\n"
                  "# open ok\n"
                  "# w01\n"
                  "TIOCMSET dtr=1 rts=0 out2=1\n"
                  "TIOCMBIC dtr=0 rts=0 out2=1\n"
                  "close\n"},
                 {"opening an open device and closing a closed one call nothing",
                  {"open", "open", "close", "close", "w01"},
                  "",
                  "# open\n"
                  "TIOCMGET dtr=1 rts=1 out2=1\n"
                  "TIOCMSET dtr=0 rts=0 out2=1\n"
                  "# open ok\n"
                  "# open\n"
                  "# open ok\n"
                  "# close\n"
                  "TIOCMBIC dtr=0 rts=0 out2=1\n"
                  "close\n"
                  "# close\n"
                  "# w01\n"},
                 {"a reopened device drops the lines again",
                  {"open", "w01", "close", "open", "w01", "close"},
                  "",
                  "# open\n"
                  "TIOCMGET dtr=1 rts=1 out2=1\n"
                  "TIOCMSET dtr=0 rts=0 out2=1\n"
                  "# open ok\n"
                  "# w01\n"
                  "TIOCMSET dtr=1 rts=0 out2=1\n"
                  "# close\n"
                  "TIOCMBIC dtr=0 rts=0 out2=1\n"
                  "close\n"
                  "# open\n"
                  "TIOCMGET dtr=1 rts=1 out2=1\n"
                  "TIOCMSET dtr=0 rts=0 out2=1\n"
                  "# open ok\n"
                  "# w01\n"
                  "TIOCMSET dtr=1 rts=0 out2=1\n"
                  "# close\n"
                  "TIOCMBIC dtr=0 rts=0 out2=1\n"
                  "close\n"},
                 {"a failed key down is tried again at the next change and reported",
                  {"open", "w01", "last-error", "w00", "w01", "close"},
                  "TIOCMSET:2",
                  "# open\n"
                  "TIOCMGET dtr=1 rts=1 out2=1\n"
                  "TIOCMSET dtr=0 rts=0 out2=1\n"
                  "# open ok\n"
                  "# w01\n"
                  "TIOCMSET failed\n"
                  "# last-error\n"
                  "# last error Input/output error\n"
                  "# w00\n"
                  "# w01\n"
                  "TIOCMSET dtr=1 rts=0 out2=1\n"
                  "# close\n"
                  "TIOCMBIC dtr=0 rts=0 out2=1\n"
                  "close\n"},
                 {"after a failed key up the close still drops DTR",
                  {"open", "w01", "w00", "close"},
                  "TIOCMSET:3",
                  "# open\n"
                  "TIOCMGET dtr=1 rts=1 out2=1\n"
                  "TIOCMSET dtr=0 rts=0 out2=1\n"
                  "# open ok\n"
                  "# w01\n"
                  "TIOCMSET dtr=1 rts=0 out2=1\n"
                  "# w00\n"
                  "TIOCMSET failed\n"
                  "# close\n"
                  "TIOCMBIC dtr=0 rts=0 out2=1\n"
                  "close\n"},
                 {"lines that cannot be read refuse the open and close the device",
                  {"open", "w01"},
                  "TIOCMGET:1",
                  "# open\n"
                  "TIOCMGET failed\n"
                  "close\n"
                  "# open failed: {path}: blad odczytu linii: blad wejscia/wyjscia\n"
                  "# w01\n"},
                 {"lines that cannot be dropped refuse the open",
                  {"open"},
                  "TIOCMSET:1",
                  "# open\n"
                  "TIOCMGET dtr=1 rts=1 out2=1\n"
                  "TIOCMSET failed\n"
                  "close\n"
                  "# open failed: {path}: DTR i RTS nie wylaczone: blad wejscia/wyjscia\n"},
             });
}

// The key is up with SELECT IN set and STROBE and AUTOFEED clear. Closing sets bit 3, clears bits
// 0 and 1 and leaves bit 2 as it was: 07h becomes 0Ch and 03h becomes 08h. The same happens in a
// crash close and in the destructor.
TEST(ParallelPortDeviceLive, ControlRegisterGoesThroughAndTheKeyIsLeftUp) {
    // The claim comes first, as ppdev refuses register access without it. A failure after the
    // claim has to release the port before closing; a failed claim has nothing to release. Just
    // the low four bits count, so w39 after w09 makes no call. In the last row the third write,
    // w09, fails, and the key goes up with w08.
    RunCases("parallel",
             {
                 {"open claims and keeps the key up; bits 0 to 3 go through as written; "
                  "close sets SELECT IN, clears STROBE and AUTOFEED and releases",
                  {"open", "w01", "w09", "w09", "w39", "w0b", "w07", "close"},
                  "",
                  "# open\n"
                  "PPCLAIM\n"
                  "PPRCONTROL 0c\n"
                  "PPWCONTROL 0c\n"
                  "# open ok\n"
                  "# w01\n"
                  "PPWCONTROL 01\n"
                  "# w09\n"
                  "PPWCONTROL 09\n"
                  "# w09\n"
                  "# w39\n"
                  "# w0b\n"
                  "PPWCONTROL 0b\n"
                  "# w07\n"
                  "PPWCONTROL 07\n"
                  "# close\n"
                  "PPWCONTROL 0c\n"
                  "PPRELEASE\n"
                  "close\n"},
                 {"the crash close leaves the key up too",
                  {"open", "w03", "crash-close", "w01"},
                  "",
                  "# open\n"
                  "PPCLAIM\n"
                  "PPRCONTROL 0c\n"
                  "PPWCONTROL 0c\n"
                  "# open ok\n"
                  "# w03\n"
                  "PPWCONTROL 03\n"
                  "# crash-close\n"
                  "PPWCONTROL 08\n"
                  "PPRELEASE\n"
                  "close\n"
                  "# w01\n"},
                 {"a device destroyed while open leaves the key up",
                  {"open", "w01"},
                  "",
                  "# open\n"
                  "PPCLAIM\n"
                  "PPRCONTROL 0c\n"
                  "PPWCONTROL 0c\n"
                  "# open ok\n"
                  "# w01\n"
                  "PPWCONTROL 01\n"
                  "PPWCONTROL 08\n"
                  "PPRELEASE\n"
                  "close\n"},
                 {"a port that cannot be claimed refuses the open",
                  {"open", "close"},
                  "PPCLAIM:1",
                  "# open\n"
                  "PPCLAIM failed\n"
                  "close\n"
                  "# open failed: {path}: port nie przejety: blad wejscia/wyjscia\n"
                  "# close\n"},
                 {"a control byte that cannot be written releases the port and refuses the "
                  "open",
                  {"open"},
                  "PPWCONTROL:1",
                  "# open\n"
                  "PPCLAIM\n"
                  "PPRCONTROL 0c\n"
                  "PPWCONTROL failed\n"
                  "PPRELEASE\n"
                  "close\n"
                  "# open failed: {path}: blad zapisu linii: blad wejscia/wyjscia\n"},
                 {"a failed key up is tried again at the next change",
                  {"open", "w01", "w09", "w08", "last-error", "close"},
                  "PPWCONTROL:3",
                  "# open\n"
                  "PPCLAIM\n"
                  "PPRCONTROL 0c\n"
                  "PPWCONTROL 0c\n"
                  "# open ok\n"
                  "# w01\n"
                  "PPWCONTROL 01\n"
                  "# w09\n"
                  "PPWCONTROL failed\n"
                  "# w08\n"
                  "PPWCONTROL 08\n"
                  "# last-error\n"
                  "# last error Input/output error\n"
                  "# close\n"
                  "PPWCONTROL 08\n"
                  "PPRELEASE\n"
                  "close\n"},
             });
}

// Without the ioctl library: what the devices say about paths that are not their kind.
TEST(PortDeviceLive, DevicesThatCannotBeOpenedSayWhy) {
    TempDirectory temp;
    ASSERT_TRUE(temp.Made());
    const std::string plainFile = temp.File("plain");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a device tries to open it.
    std::ofstream(plainFile) << "not a device\n";
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.Slave().empty());
    // The file is not created. As the directory is new, the path is missing on every machine,
    // whatever ports are plugged in.
    const std::string missing = temp.File("ttyUSB9");

    struct Row {
        const char* name;
        bool serial;
        std::string path;
        std::string reason;
    };
    // A missing path is reported the same way for both kinds. A path that exists but is the wrong
    // thing is refused with the kind that was wanted. The pseudo-terminal fails as a serial port
    // here because no ioctl library answers for its modem lines.
    const Row rows[] = {
        {"missing serial device", true, missing,
         missing + ": nie ma takiego pliku"},
        {"plain file as serial device", true, plainFile,
         plainFile + " to nie port szeregowy"},
        {"pseudo-terminal has no modem lines", true, terminal.Slave(),
         terminal.Slave() + " to nie port szeregowy"},
        {"missing parallel device", false, missing,
         missing + ": nie ma takiego pliku"},
        {"plain file as parallel device", false, plainFile,
         plainFile + " to nie port rownolegly"},
        {"pseudo-terminal as parallel device", false, terminal.Slave(),
         terminal.Slave() + " to nie port rownolegly"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both objects are made for each row, but just the chosen one is opened; making a device
        // does not touch its path.
        SerialPortDevice serial(row.path);
        ParallelPortDevice parallel(row.path);
        // The two classes have no common type for the conditional, so one side is cast to the
        // base. Both sides are references, and no device is copied or sliced.
        platform::PortDevice& device =
            row.serial ? static_cast<platform::PortDevice&>(serial) : parallel;
        char reason[200] = "";
        EXPECT_FALSE(device.Open(reason, sizeof reason));
        EXPECT_EQ(std::string(reason), row.reason);
        EXPECT_FALSE(device.IsOpen());
        // The description is the path given at construction and does not depend on a successful
        // open.
        EXPECT_STREQ(device.Describe(), row.path.c_str());
        // A device that is not open takes writes and closes without touching anything.
        device.WriteRegister(0x01);
        // Both kinds of close are tried after the failed open, the normal one and the one for a
        // crash.
        device.Close(false);
        device.Close(true);
        EXPECT_FALSE(device.IsOpen());
    }
    // A reason cut to a small buffer stays a terminated text.
    SerialPortDevice serial(missing);
    char shortReason[8];
    // Filled with a visible character, so that a terminator found later was put there by Open and
    // was not there by chance.
    std::memset(shortReason, 'x', sizeof shortReason);
    EXPECT_FALSE(serial.Open(shortReason, sizeof shortReason));
    // Eight bytes hold seven characters and the terminator. The reason starts with the path, so
    // its first seven characters, "/tmp/ta", are what remains.
    EXPECT_EQ(std::string(shortReason), missing.substr(0, 7));
}

} // namespace
