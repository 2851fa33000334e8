#pragma once
// The PC clock. The program keeps its own offset against the host's UTC clock: setting the
// time or date here changes that offset and never the host's clock, since a user program
// must not set the machine's time. The firmware tick count and the real-time-clock date are
// both derived from the program's clock.

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since 1970-01-01 00:00 UTC on the host.
    virtual std::int64_t HostUtcMicros() = 0;
    // A steady count of microseconds for waits and time stamps.
    virtual std::int64_t MonotonicMicros() = 0;
    // Sleeps (the test clock advances instead).
    virtual void SleepMicros(std::int64_t micros) = 0;
};

// The program's clock: the host's UTC clock plus the program's own offset. Safe to call from
// the timer thread.
std::int64_t ProgramUtcMicros();

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};
struct CalendarDate {
    int year = 1980;
    int month = 1;
    int day = 1;
};

// The Gregorian calendar, proleptic: leap years, month lengths, and days since 1970-01-01
// of a date and back.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
std::int64_t DaysFromCivil(int year, int month, int day);
CalendarDate CivilFromDays(std::int64_t days);

TimeOfDay ProgramTimeOfDay();
CalendarDate ProgramDate();

// Firmware ticks since midnight: 1193182 / 65536 (about 18.2065) a second.
std::uint32_t FirmwareTicksSinceMidnight();

// The real-time-clock date in binary-coded decimal bytes.
struct RtcDateBcd {
    std::uint8_t century = 0x19;
    std::uint8_t year = 0x80;
    std::uint8_t month = 0x01;
    std::uint8_t day = 0x01;
};
RtcDateBcd ReadRtcDate();

// The DOS set-time and set-date services: an impossible value is refused (false) and
// nothing changes. Years 1980..2099 as DOS accepts.
bool SetSystemTime(int hour, int minute, int second, int hundredths);
bool SetSystemDate(int year, int month, int day);

// The firmware wait: returns after the given microseconds, keeping the screen up to date.
void WaitMicroseconds(std::uint32_t micros);

// Forgets the program's own offset (the clock reads the host's UTC again).
void ResetClockOffset();

} // namespace platform
