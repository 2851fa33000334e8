// The typed commands of the keyer: SKR, CQCQ and QRQ, as the keyer and the status panel
// show them.
#include <gtest/gtest.h>

#include "platform/test/screen_reader.h"
#include "platform/test/test_platform.h"
#include "platform/terminal/text_page.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "keyer/cw_buffers_fixture.h"
#include "shared/key_code.h"
#include "commands/keyer_commands.h"

namespace {

using namespace keyer_test;

TEST_F(CwBuffersTest, CutNumbersCommandSwitchesAndShows) {
    Sending();
    Line(1).rstSent = "599";
    CwBuffers[2] = "%2";
    CutNumbersCommand();
    EXPECT_FALSE(keyerSettings.cutNumbers);
    EXPECT_EQ(RowText(5, 56, 59), "WYL.");
    SendFunctionKey(scan::F2);
    EXPECT_EQ(SentText(), "599");
    CutNumbersCommand();
    EXPECT_TRUE(keyerSettings.cutNumbers);
    // WL. is one character shorter than WYL., so it needs the blank to cover the old dot in column
    // 59.
    EXPECT_EQ(RowText(5, 56, 59), "WL. ");
    EXPECT_EQ(AttributeAt(56, 5), 0x4F);
    SendFunctionKey(scan::F2);
    EXPECT_EQ(SentText(), "5NN");
}

TEST_F(CwBuffersTest, AutomaticCqCommand) {
    struct Row {
        const char* name;
        const char* digits;
        bool on;
        std::int32_t interval;
        const char* shown;
    };
    // One after the other: each switches.
    const Row rows[] = {
        {"no digits: 60 ticks", "", true, 60, "CQ3s "},
        {"again: off", "", false, 60, "     "},
        {"00 gives 60", "00", true, 60, "CQ3s "},
        {"-5 gives 60", "-5", false, 60, "     "},
        {"10 seconds", "10", true, 180, "CQ10s"},
        {"typed again: off", "10", false, 180, "     "},
        {"only two characters count", "123", true, 216, "CQ12s"},
        {"not a number", "X1", false, 60, "     "},
    };
    // One second is 18 ticks: 10 gives 180 and 12 gives 216. The default of 60 ticks is shown as 3
    // s.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The index counts from zero, so this is row 7, column 58, the last cell read below.
        // Blanking it keeps the "s" of CQ10s out of the next row's comparison.
        platform::SetPageCell(6 * 80 + 57, {' ', 0x4F});
        cqSuspended = true;
        AutoCqCommand(row.digits);
        EXPECT_EQ(keyerSettings.cqAuto, row.on);
        EXPECT_EQ(keyerSettings.cqIntervalTicks, row.interval);
        EXPECT_EQ(cqCounter, row.interval - 5);
        EXPECT_EQ(cqSuspended, !row.on) << "switched on, it runs at once";
        EXPECT_EQ(RowText(7, 54, 58), row.shown);
    }
}

TEST_F(CwBuffersTest, QrqCommand) {
    struct Row {
        const char* name;
        std::uint8_t speedWpm;
        const char* digits;
        std::uint8_t expected;
        const char* shown;
    };
    // The rows share the stored step, so their order counts. At 32 WPM a step of 75 becomes 60 -
    // 32 = 28; that 28 is still stored when the speed rises to 50, where only 60 - 50 = 10 fits.
    const Row rows[] = {
        {"QRQ10", 32, "10", 10, "10 WPM "},
        {"QRQ75 is lowered to reach 60", 32, "75", 28, "28 WPM "},
        {"QRQ alone keeps it", 32, "", 28, "28 WPM "},
        {"QRQAB keeps it", 32, "AB", 28, "28 WPM "},
        {"at a higher base speed it is lowered", 50, "", 10, "10 WPM "},
        {"zero", 50, "0", 0, "0 WPM "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.speedWpm = row.speedWpm;
        QrqCommand(row.digits);
        EXPECT_EQ(keyerSettings.qrqStep, row.expected);
        // The last column follows the text's length: "10 WPM " has 7 characters and fills columns
        // 20 to 26.
        EXPECT_EQ(RowText(6, 20, 19 + static_cast<int>(std::string_view(row.shown).size())),
                  row.shown);
    }
}

} // namespace
