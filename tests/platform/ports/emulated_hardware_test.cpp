// The emulated PC hardware: interrupt vectors, the BIOS data area, port registers with their
// devices, the timer port, the test timer and the keying record's line texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/time/interrupts.h"
#include "platform/ports/port_lines.h"
#include "platform/ports/ports.h"
#include "platform/time/timer.h"
#include "support/platform_fixture.h"

namespace {

using platform::test::RecordingPort;

// Interrupt routines take no arguments, so the count has to be global; the fixture sets it back to
// 0 before each test.
int raisedCount = 0;
void CountingRoutine() {
    ++raisedCount;
}
// A second routine, needed just to have an address different from that of CountingRoutine.
void OtherRoutine() {}

class EmulatedHardwareTest : public PlatformTest {
protected:
    void SetUp() override { raisedCount = 0; }
};

TEST_F(EmulatedHardwareTest, FirmwareTableHasTheTimerPairAndAFreeUserRange) {
    EXPECT_NE(platform::GetVector(0x08).routine, nullptr);
    EXPECT_NE(platform::GetVector(0x1C).routine, nullptr);
    EXPECT_NE(platform::GetVector(0x08).farAddress, 0U);
    EXPECT_NE(platform::GetVector(0x21).farAddress, 0U) << "DOS services";
    EXPECT_NE(platform::GetVector(0x70).farAddress, 0U) << "second controller";
    // A vector that nobody set equals a default-made one, which is how a free slot is told from a
    // firmware slot.
    EXPECT_EQ(platform::GetVector(0xFF), platform::InterruptVector{});
    EXPECT_EQ(platform::GetVector(0x60), platform::InterruptVector{});
}

// Raising 08h goes through the firmware routine, which calls whatever 1Ch holds and then writes
// the end-of-interrupt command. Two raises therefore give two hook calls and two acknowledgements.
TEST_F(EmulatedHardwareTest, FirmwareTimerRoutineRunsTheClockHookThenAcknowledges) {
    platform::InstallRoutine(0x1C, CountingRoutine);
    platform::RaiseInterrupt(0x08);
    platform::RaiseInterrupt(0x08);
    EXPECT_EQ(raisedCount, 2);
    EXPECT_EQ(platform::EndOfInterruptCount(), 2U);
}

TEST_F(EmulatedHardwareTest, RaisingAVectorWithoutRoutineDoesNothing) {
    platform::RaiseInterrupt(0xFF);
    // 21h has a far address in the firmware table, but an address alone gives nothing to run.
    platform::RaiseInterrupt(0x21);
    EXPECT_EQ(platform::EndOfInterruptCount(), 0U);
}

TEST_F(EmulatedHardwareTest, InstalledRoutinesHaveFarAddressesOfTheirOwn) {
    // Kept as a whole, routine and far address together, because it is put back at the end of the
    // test.
    const platform::InterruptVector firmware = platform::GetVector(0x1C);
    platform::InstallRoutine(0x1C, CountingRoutine);
    platform::InstallRoutine(0xF0, OtherRoutine);
    platform::InstallRoutine(0xF1, CountingRoutine);
    const auto a = platform::GetVector(0x1C);
    const auto b = platform::GetVector(0xF0);
    EXPECT_NE(a.farAddress, 0U);
    EXPECT_NE(a.farAddress, firmware.farAddress);
    // The far address belongs to the routine and not to the vector: different routines differ
    // here, while CountingRoutine has the same address under 1Ch and F1h.
    EXPECT_NE(a.farAddress, b.farAddress);
    EXPECT_EQ(platform::GetVector(0xF1).farAddress, a.farAddress) << "same routine, same address";
    platform::RaiseInterrupt(0xF1);
    EXPECT_EQ(raisedCount, 1);

    // This is the save and restore that programs do with vectors: the copy taken before the
    // install must bring back the very same entry.
    platform::SetVector(0x1C, firmware);
    EXPECT_EQ(platform::GetVector(0x1C), firmware);
}

TEST_F(EmulatedHardwareTest, BiosDataAreaListsTheMappedPorts) {
    struct Row {
        const char* name;
        int serial;
        int parallel;
        // The serial count stands from bit 1 and the parallel count from bit 6. Two serial and one
        // parallel give 2 << 1 | 1 << 6 = 44h; four and three give 8 | C0h = C8h.
        std::uint8_t equipment;
        std::vector<std::uint16_t> words; // offsets 00h..0Eh
    };
    const Row rows[] = {
        {"none",                     0, 0, 0x00, {0, 0, 0, 0, 0, 0, 0, 0}                            },
        {"two serial, one parallel", 2, 1, 0x44, {0x3F8, 0x2F8, 0, 0, 0x378, 0, 0, 0}                },
        {"all",                      4, 3, 0xC8, {0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x378, 0x278, 0x3BC, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Mapping again in the same test also checks that a new map replaces the words and counts
        // of the row before.
        pc.MapPorts(row.serial, row.parallel);
        EXPECT_EQ(platform::BiosDataByte(0x11), row.equipment);
        for (std::size_t i = 0; i < row.words.size(); ++i) {
            // Words are two bytes apart, so index 4, the first parallel entry, is read at offset
            // 08h.
            EXPECT_EQ(platform::BiosDataWord(static_cast<std::uint16_t>(2 * i)), row.words[i])
                << "word " << i;
        }
    }
}

TEST_F(EmulatedHardwareTest, BiosDataAreaListsPortsWithoutGaps) {
    platform::PortMap map;
    // Only the second serial and the third parallel port are mapped. Their addresses move up to
    // the first word of their groups, 00h and 08h, so the position in the table does not tell
    // which port it is.
    map.com[1] = &pc.com[1];
    map.lpt[2] = &pc.lpt[2];
    platform::InstallPortMap(map);
    EXPECT_EQ(platform::BiosDataByte(0x11), 1 << 1 | 1 << 6);
    EXPECT_EQ(platform::BiosDataWord(0x00), 0x2F8);
    EXPECT_EQ(platform::BiosDataWord(0x02), 0);
    EXPECT_EQ(platform::BiosDataWord(0x08), 0x3BC);
}

TEST_F(EmulatedHardwareTest, RegistersReadWhatWasWrittenAndStartAsTheFirmwareLeftThem) {
    pc.MapPorts(1, 1);
    // 3FCh is the modem control register of the first serial port and 37Ah the control register of
    // the first parallel port. They start differently: 0 leaves DTR and RTS down, while 0Ch has
    // bits 2 and 3 set.
    EXPECT_EQ(platform::PortIn(0x3FC), 0);
    EXPECT_EQ(platform::PortIn(0x37A), 0x0C) << "INIT high and SELECT IN set: the key up";
    EXPECT_EQ(platform::PortIn(0x27A), 0) << "no second parallel port";
    platform::PortOut(0x3FC, 0x0B);
    platform::PortOut(0x37A, 0x09);
    platform::PortOut(0x2E8, 0x55); // a register of no mapped port keeps its value too
    EXPECT_EQ(platform::PortIn(0x3FC), 0x0B);
    EXPECT_EQ(platform::PortIn(0x37A), 0x09);
    EXPECT_EQ(platform::PortIn(0x2E8), 0x55);
    // The same ports are mapped once more, yet the written values must go, including the 55h in a
    // register that belongs to no mapped port.
    pc.MapPorts(1, 1);
    EXPECT_EQ(platform::PortIn(0x3FC), 0) << "a new map starts afresh";
    EXPECT_EQ(platform::PortIn(0x37A), 0x0C);
    EXPECT_EQ(platform::PortIn(0x2E8), 0);
}

TEST_F(EmulatedHardwareTest, DeviceHearsOnlyChangesAndOnlyWhileOpen) {
    pc.MapPorts(1, 0);
    platform::PortOut(0x3FC, 0x02); // RTS before the open: the device is not called
    EXPECT_TRUE(pc.com[0].Events().empty());

    char reason[64] = "";
    ASSERT_TRUE(platform::OpenKeyingDevice(0x3FC, reason, sizeof reason));
    using Event = RecordingPort::LineEvent;
    // The test clock stands still until a test moves it, so the time read after the open is also
    // the time of the events the open caused.
    const std::int64_t t0 = pc.clock.MonotonicMicros();
    // The open hands the register's value to the device.
    EXPECT_EQ(pc.com[0].Events(), (std::vector<Event>{
                                      {t0, 0, "COM1", "RTS", true}
    }));

    pc.com[0].ClearEvents();
    pc.clock.Advance(250);
    // The register goes from 02h to 03h, which raises bit 0, DTR. The later step from 03h to 0Ah
    // drops bit 0 and raises bit 3, OUT2; RTS in bit 1 stays set and gives no event. Changes of
    // one write come in bit order with one time stamp.
    platform::PortOut(0x3FC, 0x03);
    platform::PortOut(0x3FC, 0x03); // same value: not passed on
    platform::PortOut(0x3FC, 0x0A);
    EXPECT_EQ(pc.com[0].Events(), (std::vector<Event>{
                                      {t0 + 250, 0, "COM1", "DTR",  true },
                                      {t0 + 250, 0, "COM1", "DTR",  false},
                                      {t0 + 250, 0, "COM1", "OUT2", true }
    }));
    EXPECT_EQ(pc.com[0].Register(), 0x0A);
    // Opening again succeeds without a second call to the device, so callers need not keep track
    // of what is open.
    EXPECT_TRUE(platform::OpenKeyingDevice(0x3FC, reason, sizeof reason)) << "already open";
    EXPECT_EQ(pc.com[0].OpenCount(), 1);
}

TEST_F(EmulatedHardwareTest, OpeningAKeyingDeviceCanFail) {
    pc.MapPorts(2, 1);
    pc.com[1].FailOpen("permission denied");
    struct Row {
        const char* name;
        std::uint16_t keyingRegister;
        const char* reason;
    };
    // A device is found by its keying register, the modem control or parallel control register.
    // 2E8h and 378h are data registers and match none; 3ECh would be the third serial port, but
    // two are mapped. The first row shows that the device's own reason is passed on.
    const Row rows[] = {
        {"device refuses",         0x2FC, "permission denied"     },
        {"port not mapped",        0x3EC, "brak urzadzenia dla portu"},
        {"no keying register",     0x2E8, "brak urzadzenia dla portu"},
        {"parallel data register", 0x378, "brak urzadzenia dla portu"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char reason[64] = "";
        EXPECT_FALSE(platform::OpenKeyingDevice(row.keyingRegister, reason, sizeof reason));
        EXPECT_STREQ(reason, row.reason);
    }
    platform::PortOut(0x2FC, 0x01);
    EXPECT_TRUE(pc.com[1].Events().empty()) << "a device that failed to open is not called";
    char reason[64] = "";
    // The failures before it do not stand in the way of another port.
    EXPECT_TRUE(platform::OpenKeyingDevice(0x37A, reason, sizeof reason));
}

TEST_F(EmulatedHardwareTest, CloseAllClosesEachOpenDeviceOnce) {
    pc.MapPorts(2, 1);
    char reason[64] = "";
    ASSERT_TRUE(platform::OpenKeyingDevice(0x3FC, reason, sizeof reason));
    ASSERT_TRUE(platform::OpenKeyingDevice(0x37A, reason, sizeof reason));
    // The first call closes with the crash flag and the second finds nothing open. Were the
    // devices closed twice, the count would be 2.
    platform::CloseAllPortDevices(true);
    platform::CloseAllPortDevices(false);
    EXPECT_EQ(pc.com[0].CloseCount(), 1);
    EXPECT_TRUE(pc.com[0].ClosedInCrash());
    EXPECT_EQ(pc.lpt[0].CloseCount(), 1);
    EXPECT_EQ(pc.com[1].CloseCount(), 0) << "never opened";
    platform::PortOut(0x3FC, 0x01);
    EXPECT_TRUE(pc.com[0].Events().empty()) << "a closed device is not called";
}

TEST_F(EmulatedHardwareTest, TimerPortTakesTheDivisorLowByteFirst) {
    platform::PortOut(0x40, 0x45);
    EXPECT_TRUE(pc.timer.DivisorsWritten().empty()) << "half a divisor sets nothing";
    // 45h came first and is the low byte, so 17h completes 1745h = 5957. Each pair of writes makes
    // one divisor, and the port has to remember which half comes next.
    platform::PortOut(0x40, 0x17);
    platform::PortOut(0x40, 0xFF);
    platform::PortOut(0x40, 0xFF);
    platform::PortOut(0x40, 0x00);
    platform::PortOut(0x40, 0x00);
    EXPECT_EQ(pc.timer.DivisorsWritten(), (std::vector<std::uint32_t>{5957, 65535, 0}));
    // The divisor is recorded as written, 0, but the timer reports the period that 0 means on the
    // PC timer chip.
    EXPECT_EQ(pc.timer.Divisor(), 65536U) << "0 stands for 65536";
}

TEST_F(EmulatedHardwareTest, OnlyTheEndOfInterruptCommandIsCounted) {
    // Port 20h is the first interrupt controller's command register and the value 20h its general
    // acknowledgement. Port 21h is the mask register, so the same value there acknowledges
    // nothing.
    platform::PortOut(0x20, 0x20);
    platform::PortOut(0x20, 0x20);
    platform::PortOut(0x20, 0x61); // a specific acknowledgement, not ours
    platform::PortOut(0x21, 0x20);
    EXPECT_EQ(platform::EndOfInterruptCount(), 2U);
}

// Raised on the ticking thread and read after Tick has returned.
int ticksSeenLocked = 0;
void TickWhileLocked() {
    // The tick thread holds the lock for the whole tick: another thread cannot take it.
    bool taken = false;
    // The try must come from another thread, since a try by the holder itself would not show
    // whether others are kept out.
    std::thread probe([&taken] {
        taken = platform::tickLock.try_lock();
        if (taken) {
            // If the lock was free after all, it has to be given back before the probe thread
            // ends, or later users would wait for ever.
            platform::tickLock.unlock();
        }
    });
    // The join comes before taken is read, so the probe's write is complete and there is no data
    // race.
    probe.join();
    if (!taken) {
        ++ticksSeenLocked;
    }
}

TEST_F(EmulatedHardwareTest, TestTimerRaisesTheTimerVectorUnderTheTickLock) {
    ticksSeenLocked = 0;
    // This replaces the firmware's timer routine, so each tick runs the probe directly.
    platform::InstallRoutine(0x08, TickWhileLocked);
    pc.timer.Tick(3);
    EXPECT_EQ(ticksSeenLocked, 3);
    EXPECT_EQ(pc.timer.Ticks(), 3U);
    pc.timer.Stop();
    pc.timer.Tick(5);
    EXPECT_EQ(pc.timer.Ticks(), 3U) << "a stopped timer raises nothing";
}

TEST_F(EmulatedHardwareTest, TestTimerAdvancesTheClockByItsPeriod) {
    struct Row {
        const char* name;
        std::uint32_t divisor;
        int ticks;
        std::int64_t micros; // whole microseconds of ticks periods, fractions carried
    };
    // A period is divisor x 1000000 / 1193182 microseconds. For 5957 that is about 4992.53, and
    // 2003 ticks make 10000042. Dropping the fraction at each tick would give 2003 x 4992 =
    // 9998976, about a millisecond short.
    const Row rows[] = {
        {"firmware rate, one tick", 0,    1,    54925   }, // 65536 / 1193182 s
        {"firmware rate, 18 ticks", 0,    18,   988657  }, // 18 x 54925.4...
        {"keyer rate, 200 ticks",   5957, 200,  998506  }, // 200 x 4992.5...
        {"keyer rate, 2003 ticks",  5957, 2003, 10000042},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh clock and timer for each row start at zero, so the clock's reading is the time
        // of that row alone.
        platform::test::TestClock clock;
        platform::test::TestTimer timer(clock);
        timer.SetDivisor(row.divisor);
        timer.Tick(row.ticks);
        EXPECT_EQ(clock.MonotonicMicros(), row.micros);
    }
}

TEST_F(EmulatedHardwareTest, RecorderStampsEventsWithClockAndTick) {
    pc.MapPorts(0, 1);
    char reason[64] = "";
    ASSERT_TRUE(platform::OpenKeyingDevice(0x37A, reason, sizeof reason));
    pc.timer.SetDivisor(5957);
    pc.timer.Tick(4);
    const std::int64_t now = pc.clock.MonotonicMicros();
    // The register starts at 0Ch, so 05h raises bit 0, STROBE, and drops bit 3, SELECTIN. Bit 2 is
    // set in both values and gives no event. The 4 in the events is the tick count at the write.
    platform::PortOut(0x37A, 0x05);
    using Event = RecordingPort::LineEvent;
    EXPECT_EQ(pc.lpt[0].Events(),
              (std::vector<Event>{
                  {now, 4, "LPT1", "STROBE",   true },
                  {now, 4, "LPT1", "SELECTIN", false}
    }));
}

TEST(PortLinesTest, ChangedLinesNameTheLinesOfEachKind) {
    struct Row {
        const char* name;
        platform::PortKind kind;
        std::uint8_t before;
        std::uint8_t after;
        std::string expected;
    };
    const Row rows[] = {
        {"DTR up",            platform::PortKind::Serial,   0x00, 0x01, "DTR1"           },
        {"all serial lines",  platform::PortKind::Serial,   0x0B, 0x00, "DTR0 RTS0 OUT20"},
        {"bit 2 is no line",  platform::PortKind::Serial,   0x00, 0x04, ""               },
        {"no change",         platform::PortKind::Parallel, 0x09, 0x09, ""               },
        {"parallel key down", platform::PortKind::Parallel, 0x09, 0x01, "SELECTIN0"      },
        {"parallel released", platform::PortKind::Parallel, 0x03, 0x08,
         "STROBE0 AUTOFEED0 SELECTIN1"                                                   },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Room for the most lines that one change can report; ChangedLines returns how many
        // entries it filled, and the others must not be read.
        platform::LineChange changes[platform::PortLineCount];
        const int count = platform::ChangedLines(row.kind, row.before, row.after, changes);
        std::string text;
        for (int i = 0; i < count; ++i) {
            // Each change becomes the line's name and its new level, as in "DTR1", so one string
            // checks names, levels and order at once.
            text +=
                (i > 0 ? " " : "") + std::string(changes[i].line) + (changes[i].level ? "1" : "0");
        }
        EXPECT_EQ(text, row.expected);
    }
}

TEST(PortLinesTest, FormatsOneRecordLine) {
    struct Row {
        const char* name;
        std::int64_t micros;
        const char* port;
        const char* line;
        bool level;
        // The size told to the formatter, which may be smaller than the real buffer below.
        // "1.000000 COM1 RTS 0" and its newline are 20 characters, so 20 fits without a terminator
        // and 19 does not.
        std::size_t size;
        const char* expected; // nullptr: does not fit
    };
    const Row rows[] = {
        {"example",                       12'345'678, "COM1", "DTR",      true,  64, "12.345678 COM1 DTR 1\n"    },
        {"start",                         0,          "LPT2", "SELECTIN", false, 64, "0.000000 LPT2 SELECTIN 0\n"},
        {"leading zeros of the fraction", 3'000'042,  "COM4", "OUT2",     true,  64,
         "3.000042 COM4 OUT2 1\n"                                                                                },
        {"exactly fits",                  1'000'000,  "COM1", "RTS",      false, 20, "1.000000 COM1 RTS 0\n"     },
        {"one short",                     1'000'000,  "COM1", "RTS",      false, 19, nullptr                     },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char buffer[64];
        std::memset(buffer, 0, sizeof buffer);
        const std::size_t length =
            platform::FormatLineChange(buffer, row.size, row.micros, row.port, row.line, row.level);
        if (row.expected == nullptr) {
            // A line that does not fit gives length 0 and not a shortened line.
            EXPECT_EQ(length, 0U);
        } else {
            EXPECT_EQ(std::string(buffer, length), row.expected);
        }
    }
}

TEST(PortLinesTest, PortNames) {
    EXPECT_EQ(platform::PortName(platform::PortKind::Serial, 0), "COM1");
    EXPECT_EQ(platform::PortName(platform::PortKind::Serial, 3), "COM4");
    EXPECT_EQ(platform::PortName(platform::PortKind::Parallel, 2), "LPT3");
    // Port numbers count from 0. Numbers outside the kind's range give an empty name: there are
    // four serial ports but three parallel ones.
    EXPECT_EQ(platform::PortName(platform::PortKind::Parallel, 3), "");
    EXPECT_EQ(platform::PortName(platform::PortKind::Serial, -1), "");
}

} // namespace
