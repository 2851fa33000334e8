#pragma once
// The test implementations of the PC services: a keyboard that plays a script of keys, a
// clock the test sets, a speaker that records its tone changes, files in a temporary
// directory that can be made to fail, a heap with a settable size, and a program whose end
// is an exception the test catches. TestPlatform bundles them and installs them.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ports/ports.h"
#include "platform/process/services.h"
#include "platform/test/recording_port.h"
#include "platform/test/test_timer.h"

namespace platform::test {

// Thrown by the test keyboard when the program asks for a key the script does not have.
struct KeyScriptExhausted : std::runtime_error {
    KeyScriptExhausted()
        : std::runtime_error("the key script ran out: the program waited for another key") {}
};

// Thrown by the test program where the live program would end the process.
struct ProgramExit {
    int exitCode = 0;
};

class TestKeyboard final : public Keyboard {
public:
    bool KeyWaiting() override;
    KeyCode WaitKey() override;
    // WaitKey, or MinuteEventKey when the test's ticks turned the clock's minute before it.
    KeyCode WaitKeyOrRigEvent() override;

    void Press(KeyCode key) { script_.push_back(key); }
    void Press(std::initializer_list<KeyCode> keys);
    // Each byte of the text as one key.
    void Type(std::string_view text);
    // The next count polls of KeyWaiting answer false although keys are scripted, so a loop
    // that runs until a key is waiting makes count rounds first.
    void HoldBackPolls(int count) { heldPolls_ = count; }
    std::size_t Remaining() const { return script_.size(); }
    void Clear() {
        script_.clear();
        heldPolls_ = 0;
        timePassed_ = false;
    }
    // Runs before every key is taken, as time that passes while the program waits for the
    // operator (a test runs timer ticks there); nullptr removes it.
    void SetBeforeKeyHook(std::function<void()> hook) { beforeKey_ = std::move(hook); }

private:
    std::deque<KeyCode> script_;
    int heldPolls_ = 0;
    std::function<void()> beforeKey_;
    bool timePassed_ = false; // the hook ran for the next key already

    KeyCode TakeScripted();
};

// Atomic, since a test's ticking thread reads it while the foreground sleeps on it.
class TestClock final : public Clock {
public:
    std::int64_t HostUtcMicros() override { return utcMicros_.load(); }
    std::int64_t MonotonicMicros() override { return monotonicMicros_.load(); }
    void SleepMicros(std::int64_t micros) override { Advance(micros); }

    void SetUtc(int year, int month, int day, int hour, int minute, int second);
    void SetUtcMicros(std::int64_t micros) { utcMicros_.store(micros); }
    void Advance(std::int64_t micros) {
        utcMicros_.fetch_add(micros);
        monotonicMicros_.fetch_add(micros);
    }

private:
    std::atomic<std::int64_t> utcMicros_{0};
    std::atomic<std::int64_t> monotonicMicros_{0};
};

class TestSpeaker final : public Speaker {
public:
    struct Event {
        std::int64_t atMicros = 0; // monotonic time of the test clock
        std::uint16_t toneHz = 0;  // 0: tone off
    };
    explicit TestSpeaker(Clock& clock) : clock_(clock) {}
    void ToneOn(std::uint16_t toneHz) override;
    void ToneOff() override;
    std::vector<Event> Events() const;
    void ClearEvents();
    std::uint16_t CurrentToneHz() const;

private:
    Clock& clock_;
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::uint16_t current_ = 0;
};

class TestFileSystem final : public FileSystem {
public:
    TestFileSystem();
    ~TestFileSystem() override;
    TestFileSystem(const TestFileSystem&) = delete;
    TestFileSystem& operator=(const TestFileSystem&) = delete;

    const char* Root() const override { return root_.c_str(); }
    int TakeFault(FileOperation operation) override;
    // The free space the directory reports: the real one until a test sets it (-1 stands for
    // a drive that cannot tell).
    std::int64_t FreeBytes() override;
    void SetFreeBytes(std::int64_t bytes) { freeBytes_ = bytes; }

    // The next operation of that kind fails with the errno (after skip successful ones).
    void FailNext(FileOperation operation, int error, int skip = 0);
    // Direct access to the directory's files, by their exact names on disk.
    void WriteFile(std::string_view name, std::string_view bytes);
    std::string ReadFile(std::string_view name) const;
    bool Exists(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    struct Fault {
        FileOperation operation;
        int error;
        int skip;
    };
    std::string root_;
    std::vector<Fault> faults_;
    std::optional<std::int64_t> freeBytes_;
};

class TestMemory final : public Memory {
public:
    void* Allocate(std::size_t bytes) override;
    void Release(void* block, std::size_t bytes) override;
    std::size_t LargestFreeBlock() override { return largestFreeBlock_; }

    void SetLargestFreeBlock(std::size_t bytes) { largestFreeBlock_ = bytes; }
    // Allocations fail once this many bytes are in use.
    void SetBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t BytesInUse() const { return inUse_; }

private:
    std::size_t largestFreeBlock_ = 655'360;
    std::size_t budget_ = SIZE_MAX;
    std::size_t inUse_ = 0;
};

class TestProgram final : public Program {
public:
    int ArgumentCount() override { return static_cast<int>(arguments_.size()); }
    std::string_view Argument(int index) override;
    std::uint32_t Random(std::uint32_t n) override;
    void ReportRuntimeError(int code, std::string_view detail) override;
    void ReportExitMessage(std::string_view text) override { exitMessage_ = text; }
    [[noreturn]] void Terminate(int exitCode) override;

    void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    void SetRandomSeed(std::uint32_t seed) { seed_ = seed; }
    // "Runtime error N" as the live program would print it; empty when there was none.
    const std::string& RuntimeErrorMessage() const { return runtimeErrorMessage_; }
    // What the error said beside its number (the file and the reason); empty when nothing.
    const std::string& RuntimeErrorDetail() const { return runtimeErrorDetail_; }
    // The message shown after the end; empty when there was none.
    const std::string& ExitMessage() const { return exitMessage_; }

private:
    std::vector<std::string> arguments_;
    std::uint32_t seed_ = 12345;
    std::string runtimeErrorMessage_;
    std::string runtimeErrorDetail_;
    std::string exitMessage_;
};

class TestDisplay final : public Display {
public:
    void Flush() override { ++flushes_; }
    int Flushes() const { return flushes_; }

private:
    int flushes_ = 0;
};

// All test services, installed on construction; the text page and output are reset too, the
// interrupt vectors are the firmware's and no port is mapped.
class TestPlatform {
public:
    TestPlatform();
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    // Maps the first serialCount recording ports as COM1.. and the first parallelCount as
    // LPT1.., and builds the BIOS data area from them.
    void MapPorts(int serialCount, int parallelCount);

    TestKeyboard keyboard;
    TestClock clock;
    TestSpeaker speaker{clock};
    TestFileSystem files;
    TestMemory memory;
    TestProgram program;
    TestDisplay display;
    TestTimer timer{clock};
    RecordingPort com[MaxComPorts] = {{"COM1", PortKind::Serial, clock, timer},
                                      {"COM2", PortKind::Serial, clock, timer},
                                      {"COM3", PortKind::Serial, clock, timer},
                                      {"COM4", PortKind::Serial, clock, timer}};
    RecordingPort lpt[MaxLptPorts] = {{"LPT1", PortKind::Parallel, clock, timer},
                                      {"LPT2", PortKind::Parallel, clock, timer},
                                      {"LPT3", PortKind::Parallel, clock, timer}};
};

} // namespace platform::test
