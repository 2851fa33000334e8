// The keyer's host-mode bytes: what each byte it sends means, and the count of characters
// given and echoed that paces the hand-over. Pure: the time is an argument.
#include <gtest/gtest.h>

#include <vector>

#include "console/platform/live/winkeyer_protocol.h"

namespace wk = platform::live::winkeyer;

TEST(WinkeyerProtocol, EachByteIsAStatusASpeedPotOrAnEcho) {
    struct Row {
        std::uint8_t byte;
        wk::ByteKind kind;
    };
    // The top two bits decide in these rows: 11 is a status, 10 the speed pot, and plain
    // characters below 0x80 are echoes. The rows include the first and last speed-pot byte.
    const Row rows[] = {
        {0xC0, wk::ByteKind::Status},   {0xC4, wk::ByteKind::Status},
        {0xDF, wk::ByteKind::Status},   {0x80, wk::ByteKind::SpeedPot},
        {0xBF, wk::ByteKind::SpeedPot}, {'A', wk::ByteKind::Echo},
        {' ', wk::ByteKind::Echo},      {'/', wk::ByteKind::Echo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.byte));
        EXPECT_EQ(wk::KindOf(row.byte), row.kind);
    }
    // Bit 0 XOFF, bit 1 break-in, bit 2 busy, bit 4 wait.
    const wk::Status all = wk::StatusOf(0xD7);
    EXPECT_TRUE(all.xoff && all.breakIn && all.busy && all.wait);
    const wk::Status busy = wk::StatusOf(0xC4);
    EXPECT_TRUE(busy.busy);
    EXPECT_FALSE(busy.xoff || busy.breakIn || busy.wait);
}

TEST(WinkeyerProtocol, AtMostTwoCharactersWaitForTheirEcho) {
    wk::EchoCount count;
    EXPECT_TRUE(count.Idle());
    EXPECT_TRUE(count.CanTake(0));
    count.NoteGiven(0);
    EXPECT_TRUE(count.CanTake(10));
    count.NoteGiven(10);
    EXPECT_FALSE(count.CanTake(20)) << "two given, none echoed";
    // Take answers whether a break-in has just begun, not whether the byte was an echo. That is
    // why it is false for the echo of C as well.
    EXPECT_FALSE(count.Take(0xC4, 25)); // busy: no echo yet
    EXPECT_FALSE(count.CanTake(30));
    EXPECT_FALSE(count.Take('C', 40));
    // One echo frees one place, so a third character may go while one is still waiting.
    EXPECT_TRUE(count.CanTake(41));
    EXPECT_EQ(count.Pending(), 1);
    EXPECT_FALSE(count.Take(0x85, 42)) << "a speed-pot byte is no echo";
    EXPECT_EQ(count.Pending(), 1);
    count.Take('Q', 50);
    EXPECT_EQ(count.Pending(), 0);
    // Idle needs both no character waiting and a status without the busy bit.
    EXPECT_FALSE(count.Idle()) << "still busy";
    count.Take(0xC0, 60);
    EXPECT_TRUE(count.Idle());
}

TEST(WinkeyerProtocol, XoffHoldsTheNextCharacterBack) {
    wk::EchoCount count;
    count.Take(0xC5, 0); // busy, buffer 2/3 full
    // Nothing is waiting for an echo here, so the XOFF bit alone holds the character back, until a
    // status without it arrives.
    EXPECT_FALSE(count.CanTake(1));
    count.Take(0xC4, 2);
    EXPECT_TRUE(count.CanTake(3));
}

TEST(WinkeyerProtocol, TheBreakInIsToldOnceWhenItStarts) {
    wk::EchoCount count;
    count.NoteGiven(0);
    EXPECT_TRUE(count.Take(0xC6, 0));
    EXPECT_FALSE(count.Take(0xC6, 1)) << "still breaking in";
    EXPECT_FALSE(count.Take(0xC0, 2));
    count.NoteGiven(3);
    EXPECT_TRUE(count.Take(0xC2, 3));
}

TEST(WinkeyerProtocol, ABreakInCountsOnlyWhileOurTextIsUnderWay) {
    wk::EchoCount count;
    // The paddle between messages: the keyer says break-in and then idle.
    EXPECT_FALSE(count.Take(0xC2, 0)) << "nothing given, nothing keyed";
    EXPECT_FALSE(count.Take(0xC0, 1));
    // Given and echoed, the keyer still busy with the last character: the paddle stops it.
    count.NoteGiven(2);
    count.Take(0xC4, 3);
    count.Take('E', 4);
    ASSERT_EQ(count.Pending(), 0);
    EXPECT_TRUE(count.Take(0xC6, 5));
    // Given and not echoed yet (the keyer has not reported busy).
    wk::EchoCount waiting;
    waiting.NoteGiven(0);
    EXPECT_TRUE(waiting.Take(0xC2, 1));
}

TEST(WinkeyerProtocol, AClearForgetsWhatWasGivenAndLateEchoesCountForNothing) {
    wk::EchoCount count;
    count.NoteGiven(0);
    count.NoteGiven(1);
    count.Clear();
    EXPECT_TRUE(count.Idle());
    count.Take('C', 2); // the echo of a character given before the clear
    // The count stops at 0. If it went to -1, the next character given would seem to be echoed
    // already.
    EXPECT_EQ(count.Pending(), 0);
    count.NoteGiven(3);
    EXPECT_EQ(count.Pending(), 1);
}

TEST(WinkeyerProtocol, AKeyerThatFallsSilentDoesNotHoldTheSendingUpForGood) {
    wk::EchoCount count;
    count.NoteGiven(1000);
    count.NoteGiven(1000);
    // Exactly StallMillis after the last character is still within the wait, and one millisecond
    // more ends it. CanTake then drops both missing echoes itself, which is why Pending is 0
    // afterwards.
    EXPECT_FALSE(count.CanTake(1000 + wk::StallMillis));
    EXPECT_TRUE(count.CanTake(1000 + wk::StallMillis + 1));
    EXPECT_EQ(count.Pending(), 0);
}

TEST(WinkeyerProtocol, AfterTheFirstStallWithoutEchoTheClockPacesAndItIsToldOnce) {
    wk::EchoCount count;
    count.NoteGiven(0);
    count.NoteGiven(1);
    EXPECT_FALSE(count.CanTake(wk::StallMillis));
    EXPECT_FALSE(count.TakeNoEchoNews());
    EXPECT_TRUE(count.CanTake(wk::StallMillis + 1)) << "the first stall ends";
    EXPECT_TRUE(count.NoEcho());
    EXPECT_TRUE(count.TakeNoEchoNews());
    EXPECT_FALSE(count.TakeNoEchoNews()) << "told once";
    // From here on the characters go as the engine hands them: no second stall.
    for (int i = 0; i < 10; ++i) {
        count.NoteGiven(wk::StallMillis + 2 + i);
        EXPECT_TRUE(count.CanTake(wk::StallMillis + 2 + i));
    }
    EXPECT_FALSE(count.TakeNoEchoNews());
}

TEST(WinkeyerProtocol, AnXoffHoldsABoundedTimeThenTheStatusIsAsked) {
    wk::EchoCount count;
    count.Take(0xC1, 0); // a stray XOFF
    EXPECT_FALSE(count.CanTake(500));
    EXPECT_FALSE(count.StatusDue(wk::XoffHoldMillis - 1));
    EXPECT_TRUE(count.StatusDue(wk::XoffHoldMillis)) << "the status is asked";
    EXPECT_TRUE(count.TakeXoffNews());
    EXPECT_FALSE(count.TakeXoffNews());
    EXPECT_FALSE(count.CanTake(wk::XoffHoldMillis + 1));
    // No status byte answered for another hold: the XOFF was stray.
    EXPECT_FALSE(count.StatusDue(2 * wk::XoffHoldMillis));
    EXPECT_TRUE(count.CanTake(2 * wk::XoffHoldMillis));

    // A keyer whose buffer is full says XOFF again when asked: it goes on holding, asked
    // again each hold, and the same stall is told only once.
    wk::EchoCount full;
    full.Take(0xC5, 0);
    EXPECT_TRUE(full.StatusDue(wk::XoffHoldMillis));
    EXPECT_TRUE(full.TakeXoffNews());
    full.Take(0xC5, wk::XoffHoldMillis + 10);
    EXPECT_FALSE(full.StatusDue(2 * wk::XoffHoldMillis));
    EXPECT_FALSE(full.CanTake(2 * wk::XoffHoldMillis));
    EXPECT_TRUE(full.StatusDue(2 * wk::XoffHoldMillis + 10));
    EXPECT_FALSE(full.TakeXoffNews());
    full.Take(0xC4, 2 * wk::XoffHoldMillis + 20); // room again
    EXPECT_TRUE(full.CanTake(2 * wk::XoffHoldMillis + 21));
}

TEST(WinkeyerProtocol, ThePttTimingOfOursAndItsBytes) {
    struct Row {
        const char* text;
        bool valid;
        std::vector<std::uint8_t> bytes; // PTT lead and tail in 10 ms, pin configuration
    };
    const Row rows[] = {
        {"50:50", true, {0x04, 5, 5, 0x09, 0x07}},
        {"0:0", true, {0x04, 0, 0, 0x09, 0x07}},
        {"25:101", true, {0x04, 3, 11, 0x09, 0x07}}, // rounded up to 10 ms
        {"2550:2550", true, {0x04, 255, 255, 0x09, 0x07}},
        {"none", true, {0x04, 0, 0, 0x09, 0x06}}, // the PTT output not keyed
        {"2551:0", false, {}},
        {"50", false, {}},
        {"50:", false, {}},
        {":50", false, {}},
        {"-5:10", false, {}},
        {"5:1x", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        wk::PttTiming timing;
        ASSERT_EQ(wk::ParsePttTiming(row.text, timing), row.valid);
        if (row.valid) {
            std::uint8_t bytes[5];
            const std::size_t count = wk::PttBytes(timing, bytes);
            EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + count), row.bytes);
        }
    }
    // The settings at start: lead and tail 50 ms, the PTT output keyed.
    std::uint8_t bytes[5];
    wk::PttBytes(wk::PttTiming{}, bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 5),
              (std::vector<std::uint8_t>{0x04, 5, 5, 0x09, 0x07}));
}
