/*
 * Implements the PC services in memory or in a temporary directory, so a test controls the input,
 * time and failures and reads back what the program did. TestPlatform owns one of each, installs
 * pointers to them and resets the global state around them, both on construction and on
 * destruction. Time moves only when a test sets or advances the clock or the program sleeps on it.
 * A missing key and the program's end surface as exceptions that unwind to the test.
 */
#include "platform/test/test_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/contest_lock.h"
#include "platform/process/exit_path.h"
#include "platform/time/interrupts.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"

namespace platform::test {

bool TestKeyboard::KeyWaiting() {
    if (heldPolls_ > 0) {
        --heldPolls_;
        return false;
    }
    return !script_.empty();
}

KeyCode TestKeyboard::WaitKey() {
    // The hook is skipped when WaitKeyOrRigEvent already ran it for this key and then returned a
    // minute event.
    if (beforeKey_ && !timePassed_) {
        beforeKey_();
    }
    return TakeScripted();
}

KeyCode TestKeyboard::TakeScripted() {
    timePassed_ = false;
    if (script_.empty()) {
        throw KeyScriptExhausted();
    }
    // Held-back polls that were not used up do not carry over to the next key.
    heldPolls_ = 0;
    const KeyCode key = script_.front();
    script_.pop_front();
    return key;
}

// The time before a key passes once for it, however many minute events come before it.
KeyCode TestKeyboard::WaitKeyOrRigEvent() {
    if (beforeKey_ && !timePassed_) {
        beforeKey_();
    }
    timePassed_ = true;
    // Checked after the hook, because timer ticks run there may turn the minute. The script is
    // untouched on this path, so the key comes with a later call.
    if (TakeMinuteTurn()) {
        return MinuteEventKey;
    }
    return TakeScripted();
}

void TestKeyboard::Press(std::initializer_list<KeyCode> keys) {
    for (KeyCode key : keys) {
        script_.push_back(key);
    }
}

void TestKeyboard::Type(std::string_view text) {
    for (char c : text) {
        // The cast keeps bytes above 127 from being sign-extended into other key codes.
        script_.push_back(static_cast<std::uint8_t>(c));
    }
}

void TestClock::SetUtc(int year, int month, int day, int hour, int minute, int second) {
    // Days since 1970-01-01 by the civil-date formula.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Months count from March, which puts the leap day at the end of the year. For 2026-12-21, mp
    // is 9, doy 295, yoe 26 and doe 9791, so days is 5 * 146097 + 9791 - 719468 = 20808.
    const int mp = month > 2 ? month - 3 : month + 9;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    utcMicros_ = ((days * 24 + hour) * 60 + minute) * 60'000'000LL + second * 1'000'000LL;
}

void TestSpeaker::ToneOn(std::uint16_t toneHz) {
    std::lock_guard lock(mutex_);
    events_.push_back({clock_.MonotonicMicros(), toneHz});
    current_ = toneHz;
}

void TestSpeaker::ToneOff() {
    std::lock_guard lock(mutex_);
    events_.push_back({clock_.MonotonicMicros(), 0});
    current_ = 0;
}

std::vector<TestSpeaker::Event> TestSpeaker::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void TestSpeaker::ClearEvents() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

std::uint16_t TestSpeaker::CurrentToneHz() const {
    std::lock_guard lock(mutex_);
    return current_;
}

TestFileSystem::TestFileSystem() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/talmir-test-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable, terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory for the test files");
    }
    root_ = buffer.data();
}

TestFileSystem::~TestFileSystem() {
    // With an error code remove_all reports failure without throwing a filesystem error, which
    // must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

int TestFileSystem::TakeFault(FileOperation operation) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->operation != operation) {
            continue;
        }
        // Only the first fault queued for this operation is looked at; later ones wait until it
        // has fired. With skip 2, two calls return 0 and the third returns the error and removes
        // the fault.
        if (it->skip > 0) {
            --it->skip;
            return 0;
        }
        const int error = it->error;
        faults_.erase(it);
        return error;
    }
    return 0;
}

std::int64_t TestFileSystem::FreeBytes() {
    return freeBytes_ ? *freeBytes_ : FileSystem::FreeBytes();
}

void TestFileSystem::FailNext(FileOperation operation, int error, int skip) {
    faults_.push_back({operation, error, skip});
}

void TestFileSystem::WriteFile(std::string_view name, std::string_view bytes) {
    std::ofstream out(root_ + "/" + std::string(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestFileSystem::ReadFile(std::string_view name) const {
    std::ifstream in(root_ + "/" + std::string(name), std::ios::binary);
    if (!in) {
        throw std::runtime_error("the test file " + std::string(name) + " does not exist");
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool TestFileSystem::Exists(std::string_view name) const {
    return std::filesystem::exists(root_ + "/" + std::string(name));
}

std::vector<std::string> TestFileSystem::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void* TestMemory::Allocate(std::size_t bytes) {
    // Subtracting avoids an overflow that adding the two sizes could cause. With a budget of 100
    // and 60 in use, 40 bytes still fit and 41 are refused.
    if (bytes > budget_ || inUse_ > budget_ - bytes) {
        return nullptr;
    }
    // malloc(0) may return null, which the caller would take for a full heap.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block != nullptr) {
        inUse_ += bytes;
    }
    return block;
}

void TestMemory::Release(void* block, std::size_t bytes) {
    std::free(block);
    inUse_ -= std::min(inUse_, bytes);
}

// Arguments count from 1, and an index outside them gives an empty view. The view points into
// arguments_, so it must not be used after SetArguments.
std::string_view TestProgram::Argument(int index) {
    if (index < 1 || index > ArgumentCount()) {
        return {};
    }
    return arguments_[static_cast<std::size_t>(index - 1)];
}

std::uint32_t TestProgram::Random(std::uint32_t n) {
    if (n == 0) {
        return 0;
    }
    // The product wraps at 32 bits, so the same seed repeats the same sequence. The low bits of
    // such a generator have short cycles, hence the shift before the remainder.
    seed_ = seed_ * 1103515245U + 12345U;
    return (seed_ >> 8) % n;
}

void TestProgram::ReportRuntimeError(int code, std::string_view detail) {
    runtimeErrorMessage_ = "Runtime error " + std::to_string(code);
    runtimeErrorDetail_ = detail;
}

void TestProgram::Terminate(int exitCode) { throw ProgramExit{exitCode}; }

TestPlatform::TestPlatform() {
    clock.SetUtc(2026, 12, 21, 12, 0, 0);
    InstallServices({&keyboard, &display, &clock, &speaker, &files, &memory, &program, &timer});
    ResetInterruptVectors();
    InstallPortMap({});
    ResetExitPath();
    ReleaseContestLock();
    ResetClockOffset();
    ResetKeyboardState();
    ResetTextPage();
    ResetTextOutput();
}

TestPlatform::~TestPlatform() {
    ResetExitPath();
    ReleaseContestLock();
    // No vector or port may point at this platform's devices once it is gone.
    InstallPortMap({});
    ResetInterruptVectors();
    InstallServices({});
}

void TestPlatform::MapPorts(int serialCount, int parallelCount) {
    // The map starts empty on each call, so smaller counts leave out ports mapped before. Counts
    // beyond the device arrays are cut to their size.
    PortMap map;
    for (int i = 0; i < serialCount && i < MaxComPorts; ++i) {
        map.com[i] = &com[i];
    }
    for (int i = 0; i < parallelCount && i < MaxLptPorts; ++i) {
        map.lpt[i] = &lpt[i];
    }
    InstallPortMap(map);
}

} // namespace platform::test
