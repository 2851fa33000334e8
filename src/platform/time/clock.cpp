/*
 * Keeps the program's wall clock as the host's UTC time plus one atomic offset, and derives time
 * of day, date, firmware ticks and BCD date from that sum. Readers split it into whole days and
 * microseconds within the day, rounding down so that times before 1970 work too. The setters add
 * only the difference between the wanted and the current value to the offset. Waits run on the
 * monotonic clock instead, so setting the time cannot stretch or shorten them.
 */
#include "platform/time/clock.h"

#include <algorithm>
#include <atomic>

#include "platform/process/services.h"

namespace platform {
namespace {

constexpr std::int64_t MicrosPerSecond = 1'000'000;
constexpr std::int64_t MicrosPerDay = 86'400 * MicrosPerSecond;
// The screen must keep up while the foreground waits.
constexpr std::int64_t WaitSliceMicros = 20'000;

// Relaxed order is enough throughout: the offset stands alone and publishes no other data.
std::atomic<std::int64_t> programOffsetMicros{0};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates toward zero, so a negative inexact quotient needs one less: -1
    // microsecond belongs to day -1, at 86,399,999,999 microseconds into it.
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Holds two digits, so the value must be 0..99: 26 becomes 0x26.
std::uint8_t ToBcd(int value) { return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10)); }

std::int64_t MicrosOfDay(std::int64_t utcMicros) {
    return utcMicros - FloorDiv(utcMicros, MicrosPerDay) * MicrosPerDay;
}

} // namespace

std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February belong to the year before. 1970-01-01 becomes year 1969, month index 10, day 306 of
    // that year, and the final subtraction gives 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const auto mp = static_cast<unsigned>(m > 2 ? m - 3 : m + 9);
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CalendarDate CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365; the last one keeps day
    // 146096, the leap day that ends the 400-year cycle, in year 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table unchecked, so it must be 1..12.
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

std::int64_t ProgramUtcMicros() {
    return services.clock->HostUtcMicros() + programOffsetMicros.load(std::memory_order_relaxed);
}

TimeOfDay ProgramTimeOfDay() {
    const std::int64_t micros = MicrosOfDay(ProgramUtcMicros());
    const std::int64_t seconds = micros / MicrosPerSecond;
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60), static_cast<int>(micros % MicrosPerSecond / 10'000)};
}

CalendarDate ProgramDate() { return CivilFromDays(FloorDiv(ProgramUtcMicros(), MicrosPerDay)); }

std::uint32_t FirmwareTicksSinceMidnight() {
    const std::int64_t micros = MicrosOfDay(ProgramUtcMicros());
    // The product stays near 1.03e17 at the end of a day, well within 64 bits; the last tick count
    // before midnight is 1573042.
    return static_cast<std::uint32_t>(micros * 1'193'182 / (65'536LL * MicrosPerSecond));
}

RtcDateBcd ReadRtcDate() {
    const CalendarDate date = ProgramDate();
    const int year = std::clamp(date.year, 0, 9999);
    return {ToBcd(year / 100), ToBcd(year % 100), ToBcd(date.month), ToBcd(date.day)};
}

bool SetSystemTime(int hour, int minute, int second, int hundredths) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        hundredths < 0 || hundredths > 99) {
        return false;
    }
    const std::int64_t now = ProgramUtcMicros();
    const std::int64_t wanted =
        ((hour * 60LL + minute) * 60 + second) * MicrosPerSecond + hundredths * 10'000LL;
    // Moves within the current day, so the date stays: from 23:00, setting 01:00 shifts the offset
    // back 22 hours.
    programOffsetMicros.fetch_add(wanted - MicrosOfDay(now), std::memory_order_relaxed);
    return true;
}

bool SetSystemDate(int year, int month, int day) {
    // The month is tested before DaysInMonth uses it as an index.
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return false;
    }
    const std::int64_t now = ProgramUtcMicros();
    const std::int64_t today = FloorDiv(now, MicrosPerDay);
    const std::int64_t wanted = DaysFromCivil(year, month, day);
    // Whole days only, so the time of day is kept.
    programOffsetMicros.fetch_add((wanted - today) * MicrosPerDay, std::memory_order_relaxed);
    return true;
}

void WaitMicroseconds(std::uint32_t micros) {
    const std::int64_t deadline = services.clock->MonotonicMicros() + micros;
    for (;;) {
        // Measured afresh against the deadline, so a late wake-up does not add up over slices:
        // 50,000 microseconds sleep as 20,000, 20,000 and at most 10,000.
        const std::int64_t remaining = deadline - services.clock->MonotonicMicros();
        if (remaining <= 0) {
            return;
        }
        services.display->Flush();
        services.clock->SleepMicros(std::min(remaining, WaitSliceMicros));
    }
}

void ResetClockOffset() { programOffsetMicros.store(0, std::memory_order_relaxed); }

} // namespace platform
