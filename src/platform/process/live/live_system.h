#pragma once
// The live clock, heap, program and files: thin layers over the host.

#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "platform/files/files.h"
#include "platform/process/memory.h"
#include "platform/process/program.h"

namespace platform::live {

class LiveClock final : public Clock {
public:
    std::int64_t HostUtcMicros() override;
    std::int64_t MonotonicMicros() override;
    // Sleeps on the monotonic clock; on the foreground thread a termination signal that
    // came meanwhile ends the program here.
    void SleepMicros(std::int64_t micros) override;
};

class LiveMemory final : public Memory {
public:
    void* Allocate(std::size_t bytes) override;
    void Release(void* block, std::size_t bytes) override;
    // The program sizes its tables from the free memory of the PC it was written for.
    std::size_t LargestFreeBlock() override { return 655'360; }
};

class LiveProgram final : public Program {
public:
    explicit LiveProgram(std::vector<std::string> arguments);
    int ArgumentCount() override { return static_cast<int>(arguments_.size()); }
    std::string_view Argument(int index) override;
    std::uint32_t Random(std::uint32_t n) override;
    void ReportRuntimeError(int code, std::string_view detail) override;
    void ReportExitMessage(std::string_view text) override;
    [[noreturn]] void Terminate(int exitCode) override;

private:
    std::vector<std::string> arguments_;
    std::mutex randomMutex_;
    std::mt19937 random_;
};

class LiveFileSystem final : public FileSystem {
public:
    const char* Root() const override { return "."; }
};

} // namespace platform::live
