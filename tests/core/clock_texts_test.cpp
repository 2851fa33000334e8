/*
 * Checks the clock texts and the two dialogs that edit a time and a date: TimeDialog for the
 * program's clock and EditQsoTime for a contact in the log. A test sets the fixture's clock,
 * queues the keys before it calls the dialog, and then compares the program's time, the record or
 * the screen rows. A key script that runs out ends in KeyScriptExhausted, which the layout tests
 * use to look at a dialog still open. The record tests put a local record into the global
 * logTable, and the fixture takes it out again.
 */
#include <gtest/gtest.h>

#include "console/dialog.h"
#include "platform/time/clock.h"
#include "platform/terminal/text_output.h"
#include "core/clock_texts.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "support/platform_fixture.h"

using platform::test::KeyScriptExhausted;
using platform::test::RowText;

namespace {

class ClockTextsTest : public PlatformTest {
protected:
    void SetUp() override { ResetProgram(); }
    // The record tests store the address of a local QsoRecord in this slot, and that record is
    // gone once the test body returns. Without the reset the global table would carry a dangling
    // pointer into the next test.
    void TearDown() override { logTable.records[1] = nullptr; }

    // The program's clock as one text, "2026-12-21 10:20:30".
    static std::string Now() {
        // Date and time come from two separate reads, so the text is one moment only while the
        // test's clock stands still between them.
        const platform::CalendarDate date = platform::ProgramDate();
        const platform::TimeOfDay time = platform::ProgramTimeOfDay();
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month,
                      date.day, time.hour, time.minute, time.second);
        return text;
    }
};

} // namespace

TEST_F(ClockTextsTest, TimeTextsAreTheTimeOfDay) {
    struct Case {
        const char* name;
        int hour, minute, second;
        const char* biosTime;
        const char* clockText;
    };
    // BiosTime cuts the seconds off and does not round: 00:00:59 still gives "0000", and 00:01:00
    // gives "0001".
    const Case cases[] = {
        {"midnight", 0, 0, 0, "0000", "00:00:00"},
        {"the last second of the first hour", 0, 59, 59, "0059", "00:59:59"},
        {"one o'clock", 1, 0, 0, "0100", "01:00:00"},
        {"a minute", 0, 0, 59, "0000", "00:00:59"},
        {"the next minute", 0, 1, 0, "0001", "00:01:00"},
        {"noon's last hour", 12, 59, 59, "1259", "12:59:59"},
        {"the last second of the day", 23, 59, 59, "2359", "23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc.clock.SetUtc(2026, 12, 21, c.hour, c.minute, c.second);
        EXPECT_EQ(BiosTime(), c.biosTime);
        EXPECT_EQ(ClockText(), c.clockText);
    }
}

TEST_F(ClockTextsTest, TheLastTicksBeforeMidnightAreNeverHour24) {
    // The last 11 seconds of the day, in steps of a tenth of a second.
    pc.clock.SetUtc(2026, 12, 21, 23, 59, 49);
    // The 110 checks run from 23:59:49.0 to 23:59:59.9. The advance after the last check lands
    // exactly on midnight, which is why "0000" is due right after the loop.
    for (int step = 0; step < 110; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(BiosTime(), "2359");
        const LenStr<8> text = ClockText();
        EXPECT_EQ(text.View().substr(0, 6), "23:59:");
        pc.clock.Advance(100'000);
    }
    EXPECT_EQ(BiosTime(), "0000");
}

TEST_F(ClockTextsTest, TheDateIsDayMonthYear) {
    struct Case {
        const char* name;
        int year, month, day;
        const char* text;
    };
    // The century is dropped: 2000 ends in "00" and 1999 in "99".
    const Case cases[] = {
        {"21 December 2026", 2026, 12, 21, "211226"},
        {"1 January 2000", 2000, 1, 1, "010100"},
        {"29 February 2028", 2028, 2, 29, "290228"},
        {"31 December 1999", 1999, 12, 31, "311299"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc.clock.SetUtc(c.year, c.month, c.day, 12, 0, 0);
        EXPECT_EQ(RtcDate(), c.text);
    }
}

TEST_F(ClockTextsTest, Hex2GivesTheTwoDigitsHighFirst) {
    EXPECT_EQ(Hex2(0x00), "00");
    EXPECT_EQ(Hex2(0x59), "59");
    EXPECT_EQ(Hex2(0x09), "09");
    EXPECT_EQ(Hex2(0x1A), "1A");
    EXPECT_EQ(Hex2(0xFF), "FF");
}

TEST_F(ClockTextsTest, TimeDialogSetsWhatWasConfirmed) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        const char* after;
    };
    // Typed keys overwrite the field from its first character: 3102 over "211226" leaves "310226",
    // 31 February. The clock starts at second 30, so a plain Enter that set 10:20 again would show
    // as second 00. Enter on the time takes effect at once, and the Esc on the date that follows
    // does not undo it.
    const Case cases[] = {
        {"Enter on both fields without typing sets nothing new", {KeyEnter, KeyEnter},
         "2026-12-21 10:20:30"},
        {"Esc on the time leaves everything", {'1', '2', '3', '4', KeyEsc}, "2026-12-21 10:20:30"},
        {"a typed time is set with second 0", {'1', '2', '3', '4', KeyEnter, KeyEsc},
         "2026-12-21 12:34:00"},
        {"12:30 reads minute :3 as 0", {'1', '2', ':', '3', '0', KeyEnter, KeyEsc},
         "2026-12-21 12:00:00"},
        {"an impossible time is refused", {'2', '5', '0', '0', KeyEnter, KeyEsc},
         "2026-12-21 10:20:30"},
        {"a typed date", {KeyTab, '1', '5', '0', '3', '2', '6', KeyEnter}, "2026-03-15 10:20:30"},
        {"year 50 is 2050", {KeyTab, '2', '1', '1', '2', '5', '0', KeyEnter},
         "2050-12-21 10:20:30"},
        {"year 51 is 1951, before the system's dates: refused",
         {KeyTab, '2', '1', '1', '2', '5', '1', KeyEnter}, "2026-12-21 10:20:30"},
        {"an impossible date is refused", {KeyTab, '3', '1', '0', '2', KeyEnter},
         "2026-12-21 10:20:30"},
        {"Esc on the date sets no date", {KeyTab, '0', '1', KeyEsc}, "2026-12-21 10:20:30"},
        {"Tab on the date sets no date", {KeyTab, '0', '1', KeyTab}, "2026-12-21 10:20:30"},
        {"Up from the date goes back to the time",
         {KeyTab, KeyUp, '0', '8', '1', '5', KeyEnter, KeyEsc}, "2026-12-21 08:15:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A time set in the dialog is held apart from the host clock, so SetUtc alone would not
        // undo what the case before has set.
        platform::ResetClockOffset();
        pc.clock.SetUtc(2026, 12, 21, 10, 20, 30);
        pc.keyboard.Clear();
        for (KeyCode key : c.keys) {
            pc.keyboard.Press(key);
        }
        TimeDialog();
        // A key left over would mean that the dialog closed earlier than the case says, which the
        // time alone might not show.
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
        EXPECT_EQ(Now(), c.after);
    }
}

TEST_F(ClockTextsTest, TimeDialogNeverSetsTheHostClock) {
    pc.clock.SetUtc(2026, 12, 21, 10, 20, 30);
    const std::int64_t host = pc.clock.HostUtcMicros();
    pc.keyboard.Type("0500\r010127\r");
    TimeDialog();
    // Now() would read the same if the dialog had moved the host clock itself; only this
    // comparison tells the two apart.
    EXPECT_EQ(pc.clock.HostUtcMicros(), host);
    EXPECT_EQ(Now(), "2027-01-01 05:00:00");
}

TEST_F(ClockTextsTest, TimeDialogLayout) {
    pc.clock.SetUtc(2026, 12, 21, 9, 5, 0);
    platform::SetTextBackground(2);
    platform::SetTextColor(15);
    const std::string before = RowText(22, 19, 46);
    EXPECT_THROW(TimeDialog(), KeyScriptExhausted); // caught open
    EXPECT_EQ(RowText(21, 19, 46), "╔════════ CZAS OK? ════════╗");
    EXPECT_EQ(RowText(22, 20, 45), " CZAS : 0905" + std::string(14, ' '));
    EXPECT_EQ(RowText(23, 20, 45), " DATA : 211226" + std::string(12, ' '));
    // Column 21, row 22. The upper four bits are the background, here the 2 set before the call:
    // this dialog takes over the caller's background.
    EXPECT_EQ(platform::test::AttributeAt(21, 22) >> 4, 2);
    // The exception skipped the dialog's own closing, so the test closes the slot itself. The
    // second run then ends normally with Esc and must leave row 22 as it was.
    CloseDialog(sharedDialogSlot);
    pc.keyboard.Press(KeyEsc);
    TimeDialog();
    EXPECT_EQ(RowText(22, 19, 46), before);
}

TEST_F(ClockTextsTest, EditQsoTimeTakesAnyTextIntoTheRecord) {
    QsoRecord record;
    record.call = "SP1ABC";
    record.time = "1015";
    record.date = "211226";
    // The table gets only the address, so the assertions below can read the edits straight from
    // the local record.
    logTable.records[1] = &record;
    logTable.current = 1;
    logTable.newIndex = 2;
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        const char* time;
        const char* date;
    };
    // Here too the keys overwrite from the first character: 22 over "1015" gives "2215". Four
    // times Right puts the cursor behind the last digit, the 9 makes "10159", and the cut brings
    // back "1015". Unlike TimeDialog, this dialog stores "9999" and "XY1226" as typed.
    const Case cases[] = {
        {"Esc changes nothing", {'2', '2', KeyEsc}, "1015", "211226"},
        {"Enter on the time only", {'2', '2', KeyEnter, KeyEsc}, "2215", "211226"},
        {"the time is cut to four characters", {KeyRight, KeyRight, KeyRight, KeyRight, '9',
                                                KeyEnter, KeyEsc},
         "1015", "211226"},
        {"no validation", {'9', '9', '9', '9', KeyEnter, 'X', 'Y', KeyEnter}, "9999", "XY1226"},
        {"Tab skips the time", {'2', '2', KeyTab, '0', '1', KeyEnter}, "1015", "011226"},
        {"Up goes back to the time", {KeyTab, KeyUp, '0', '0', KeyEnter, KeyEsc}, "0015", "211226"},
        {"the date is cut to six characters",
         {KeyTab, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, '7', KeyEnter},
         "1015", "211226"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one record and the dialog writes into it, so both fields are set back
        // first.
        record.time = "1015";
        record.date = "211226";
        pc.keyboard.Clear();
        for (KeyCode key : c.keys) {
            pc.keyboard.Press(key);
        }
        EditQsoTime();
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
        EXPECT_EQ(record.time, c.time);
        EXPECT_EQ(record.date, c.date);
    }
}

TEST_F(ClockTextsTest, EditQsoTimeDialogAndColours) {
    QsoRecord record;
    record.call = "SP1ABC";
    record.time = "1015";
    record.date = "211226";
    logTable.records[1] = &record;
    logTable.current = 1;
    logTable.newIndex = 2;
    platform::SetTextBackground(2);
    platform::SetTextColor(15);
    EXPECT_THROW(EditQsoTime(), KeyScriptExhausted);
    EXPECT_EQ(RowText(10, 35, 62), "╔═════════ SP1ABC ═════════╗");
    EXPECT_EQ(RowText(11, 36, 61), " CZAS : 1015" + std::string(14, ' '));
    EXPECT_EQ(RowText(12, 36, 61), " DATA : 211226" + std::string(12, ' '));
    // The background is 5 although 2 was set before the call: this dialog brings its own colour,
    // where TimeDialog keeps the caller's.
    EXPECT_EQ(platform::test::AttributeAt(40, 11) >> 4, 5);
    CloseDialog(sharedDialogSlot);
    platform::SetTextAttribute(0x2F);
    pc.keyboard.Press(KeyEsc);
    EditQsoTime();
    EXPECT_EQ(platform::TextAttribute(), 0x2F);
}
