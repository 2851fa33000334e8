/*
 * Puts the fixture's clock at a known UTC moment, then checks the time, date, ticks and elapsed
 * time that the program reads. Setting the time must leave the date and the host clock alone, and
 * setting the date must leave the time alone.
 */
#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "support/platform_fixture.h"

using namespace platform;

using ClockTest = PlatformTest;

TEST_F(ClockTest, SettingTimeAndDateMovesOnlyTheProgramsClock) {
    pc.clock.SetUtc(2026, 12, 21, 23, 59, 30);
    const std::int64_t host = pc.clock.HostUtcMicros();
    EXPECT_TRUE(SetSystemTime(12, 30, 0, 0));
    EXPECT_EQ(pc.clock.HostUtcMicros(), host);
    const TimeOfDay time = ProgramTimeOfDay();
    EXPECT_EQ(time.hour, 12);
    EXPECT_EQ(time.minute, 30);
    EXPECT_EQ(ProgramDate().day, 21);
    EXPECT_TRUE(SetSystemDate(2050, 2, 28));
    const CalendarDate date = ProgramDate();
    EXPECT_EQ(date.year, 2050);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 28);
    EXPECT_EQ(ProgramTimeOfDay().hour, 12);
    const RtcDateBcd rtc = ReadRtcDate();
    // BCD holds one decimal digit in each nibble, so 2050 splits into 0x20 and 0x50.
    EXPECT_EQ(rtc.century, 0x20);
    EXPECT_EQ(rtc.year, 0x50);
    EXPECT_EQ(rtc.month, 0x02);
    EXPECT_EQ(rtc.day, 0x28);
}

TEST_F(ClockTest, ImpossibleTimesAndDatesAreRefused) {
    pc.clock.SetUtc(2026, 12, 21, 10, 0, 0);
    EXPECT_FALSE(SetSystemTime(24, 0, 0, 0));
    EXPECT_FALSE(SetSystemTime(12, 60, 0, 0));
    EXPECT_FALSE(SetSystemDate(2026, 2, 29));
    EXPECT_FALSE(SetSystemDate(1951, 12, 21)); // before the DOS epoch
    EXPECT_FALSE(SetSystemDate(2026, 13, 1));
    EXPECT_TRUE(SetSystemDate(2028, 2, 29));
    // Still 10: neither the refused times nor the accepted date touched the time of day.
    EXPECT_EQ(ProgramTimeOfDay().hour, 10);
}

TEST_F(ClockTest, FirmwareTicksCountFromMidnight) {
    pc.clock.SetUtc(2026, 12, 21, 0, 0, 0);
    EXPECT_EQ(FirmwareTicksSinceMidnight(), 0U);
    pc.clock.SetUtc(2026, 12, 21, 1, 0, 0);
    // The product, 4295455200, no longer fits in 32 bits, so the calculation needs a wider type.
    EXPECT_EQ(FirmwareTicksSinceMidnight(), 65543U); // 3600 * 1193182 / 65536
    pc.clock.SetUtc(2026, 12, 21, 23, 59, 59);
    EXPECT_EQ(FirmwareTicksSinceMidnight(), 1573024U);
}

TEST_F(ClockTest, WaitingAdvancesTheClockAndKeepsTheScreenUpToDate) {
    const std::int64_t start = pc.clock.MonotonicMicros();
    WaitMicroseconds(500'000);
    EXPECT_EQ(pc.clock.MonotonicMicros() - start, 500'000);
    // 25 flushes in 500 ms is one every 20 ms on average, so the wait has to keep flushing as it
    // goes.
    EXPECT_GE(pc.display.Flushes(), 25);
}
