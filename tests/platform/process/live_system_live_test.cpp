// The live clock, heap, program, files and speaker.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <set>

#include "platform/sound/live/live_speaker.h"
#include "platform/process/live/live_system.h"

using namespace platform::live;

TEST(LiveSystemTest, ClockReadsTheHost) {
    LiveClock clock;
    const std::int64_t utc = clock.HostUtcMicros();
    // Both sides are whole seconds, the first cut down by integer division, and the host's time is
    // read a moment later. The tolerance of 2 lets a second begin between the two readings.
    EXPECT_NEAR(static_cast<double>(utc / 1'000'000), static_cast<double>(std::time(nullptr)), 2.0);
    const std::int64_t before = clock.MonotonicMicros();
    clock.SleepMicros(20'000);
    const std::int64_t slept = clock.MonotonicMicros() - before;
    EXPECT_GE(slept, 20'000);
    // Zero and a negative wait have only to return. No time is measured after them, but a wait
    // that took -5 for a huge number would hang the test here.
    clock.SleepMicros(0);
    clock.SleepMicros(-5);
}

TEST(LiveSystemTest, ProgramArgumentsAndRandomNumbers) {
    LiveProgram program({"SPDX", "second"});
    EXPECT_EQ(program.ArgumentCount(), 2);
    EXPECT_EQ(program.Argument(1), "SPDX");
    EXPECT_EQ(program.Argument(2), "second");
    // Arguments are counted from 1, so with two given, 0 and 3 lie just outside the range and give
    // an empty text instead of failing.
    EXPECT_EQ(program.Argument(0), "");
    EXPECT_EQ(program.Argument(3), "");

    EXPECT_EQ(program.Random(0), 0U);
    EXPECT_EQ(program.Random(1), 0U);
    std::set<std::uint32_t> seen;
    // Evenly spread draws would give each of the 14 values about 143 hits in 2000, so a value
    // missing from the set means a wrong range, not bad luck.
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t value = program.Random(14);
        ASSERT_LT(value, 14U);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 14U) << "every value of the range comes up";
}

TEST(LiveSystemTest, RuntimeErrorGoesToStandardError) {
    LiveProgram program({});
    testing::internal::CaptureStderr();
    program.ReportRuntimeError(101, {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 101\n");
    testing::internal::CaptureStderr();
    program.ReportRuntimeError(5, "TEST.LOG: cannot write: Permission denied");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error 5\ntalmir: TEST.LOG: cannot write: Permission denied\n");
}

TEST(LiveSystemTest, TerminateEndsWithTheCode) {
    // The statement runs in a child process, so ending the program there leaves the test run
    // itself alive.
    EXPECT_EXIT(LiveProgram({}).Terminate(106), testing::ExitedWithCode(106), "");
}

TEST(LiveSystemTest, MemoryFilesAndSpeaker) {
    LiveMemory memory;
    EXPECT_EQ(memory.LargestFreeBlock(), 655'360U);
    void* block = memory.Allocate(58 * 2000);
    ASSERT_NE(block, nullptr);
    memory.Release(block, 58 * 2000);
    EXPECT_STREQ(LiveFileSystem().Root(), ".");

    LiveOptions options;
    options.tone = "none";
    ChosenSpeaker chosen = MakeLiveSpeaker(options);
    ASSERT_NE(chosen.speaker, nullptr);
    EXPECT_EQ(chosen.notice, "") << "silence asked for is not announced";
    chosen.speaker->ToneOn(600);
    chosen.speaker->ToneOff();
    EXPECT_TRUE(chosen.speaker->Finish());
}
