// The speed and ratio keys: their limits, the status panel and the ratio windows.
#include <gtest/gtest.h>

#include "platform/test/screen_reader.h"
#include "platform/test/test_platform.h"
#include "platform/terminal/text_page.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "keyer/cw_buffers_fixture.h"
#include "shared/key_code.h"
#include "keyer/speed_keys.h"

namespace {

using namespace keyer_test;

// Each test writes the shared keyerSettings directly, passes scan codes to AdjustKeyer, then reads
// back the settings, the derived keyerTiming or the text screen. Writing a setting does not move
// the timing; the AdjustKeyer call does, so every row here sets its speed first. The second
// argument of AdjustKeyer decides whether the result is drawn, and the stepping works either way.
// Speeds stay within 20 to 60, and a step that would overshoot lands on the limit: 52 + 10 gives
// 60.
TEST_F(CwBuffersTest, SpeedKeysKeepTheSpeedInBounds) {
    struct Row {
        const char* name;
        std::uint8_t from;
        std::uint8_t scanCode;
        std::uint8_t expected;
    };
    const Row rows[] = {
        {"Ctrl-PgUp from 52", 52, scan::CtrlPgUp, 60},
        {"Ctrl-PgUp from 50", 50, scan::CtrlPgUp, 60},
        {"Ctrl-PgUp from 32", 32, scan::CtrlPgUp, 42},
        {"Ctrl-PgDn from 28", 28, scan::CtrlPgDn, 20},
        {"Ctrl-PgDn from 30", 30, scan::CtrlPgDn, 20},
        {"Ctrl-PgDn from 42", 42, scan::CtrlPgDn, 32},
        {"Ctrl-Right from 58", 58, scan::CtrlRight, 60},
        {"Ctrl-Right at 60", 60, scan::CtrlRight, 60},
        {"Ctrl-Left from 22", 22, scan::CtrlLeft, 20},
        {"Ctrl-Left at 20", 20, scan::CtrlLeft, 20},
        {"another key", 32, 0x62, 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.speedWpm = row.from;
        AdjustKeyer(row.scanCode, true);
        EXPECT_EQ(keyerSettings.speedWpm, row.expected);
        // Integer division: 32 gives 9 ticks, 42 gives 7. The "another key" row follows one that
        // left 15 ticks, so it passes only if an unhandled key recomputes the timing too.
        EXPECT_EQ(keyerTiming.dotTicks, 300 / row.expected) << "the timing follows";
    }
}

TEST_F(CwBuffersTest, SpeedKeysShowTheSpeedInTheStatusPanel) {
    platform::GoTo(14, 3); // the call field of row 3
    pc.keyboard.Type("zz");
    AdjustKeyer(scan::CtrlRight, true);
    // RowText takes the row first, while AttributeAt and CharacterAt take the column first.
    EXPECT_EQ(RowText(6, 47, 49), "34 ");
    EXPECT_EQ(AttributeAt(47, 6), 0x4F);
    EXPECT_EQ(pc.keyboard.Remaining(), 0U) << "the waiting keys are discarded";
    const platform::WindowRect window = platform::CurrentWindow();
    EXPECT_EQ(window.left, 1);
    EXPECT_EQ(window.top, 8);
    EXPECT_EQ(window.right, 59);
    EXPECT_EQ(window.bottom, 18);
    EXPECT_EQ(platform::WhereX(), 14) << "the cursor is put back";
    EXPECT_EQ(platform::WhereY(), 3);
    // The high nibble of the attribute is the background colour.
    EXPECT_EQ(platform::TextAttribute() >> 4, 2);

    // Page cells count from 0 and screen positions from 1, so row 6, column 47 is cell (6 - 1) *
    // 80 + (47 - 1). The mark survives only if nothing is drawn there.
    platform::SetPageCell(5 * 80 + 46, {'#', 0x4F});
    AdjustKeyer(scan::CtrlRight, false);
    EXPECT_EQ(CharacterAt(47, 6), '#') << "shown only when asked";
}

TEST_F(CwBuffersTest, RatioKeysStepBetweenTheirLimits) {
    struct Row {
        const char* name;
        std::uint8_t scanCode;
        int presses;
        double spaceRatio;
        std::uint16_t dashFactor;
    };
    // The dash factor moves by 50: twelve presses take 900 to 1500 and the thirteenth must change
    // nothing.
    const Row rows[] = {
        {"Ctrl-F4 four times", 0x61, 4, 0.6, 900},
        {"Ctrl-F4 a fifth time", 0x61, 5, 0.6, 900},
        {"Ctrl-F3 five times", 0x60, 5, 1.5, 900},
        {"Ctrl-F3 a sixth time", 0x60, 6, 1.5, 900},
        {"Ctrl-F1 to the longest dash", 0x5E, 13, 1.0, 1500},
        {"Ctrl-F2 to the shortest", 0x5F, 7, 1.0, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.spaceRatio = 1.0;
        keyerSettings.dashFactor = 900;
        for (int i = 0; i < row.presses; ++i) {
            AdjustKeyer(row.scanCode, true);
        }
        // The doubles are compared exactly, so plain repeated subtraction of 0.1, which drifts to
        // 0.6000000000000001, would fail.
        EXPECT_EQ(keyerSettings.spaceRatio, row.spaceRatio);
        EXPECT_EQ(keyerSettings.dashFactor, row.dashFactor);
    }
    keyerSettings.spaceRatio = 1.0;
    for (int i = 0; i < 5; ++i) {
        AdjustKeyer(0x61, false);
    }
    // From 0.6, nine presses reach 1.5 and the tenth is held there.
    for (int i = 0; i < 10; ++i) {
        AdjustKeyer(0x60, false);
    }
    EXPECT_EQ(keyerSettings.spaceRatio, 1.5) << "ten values from 0.6 to 1.5";
}

TEST_F(CwBuffersTest, RatioWindowsShowTheRatios) {
    struct Row {
        const char* name;
        std::uint16_t dashFactor;
        double spaceRatio;
        std::uint8_t scanCode;
        int top;
        std::uint8_t attribute;
        const char* label;
        const char* value;
    };
    // Each row starts one step away from the value it shows. The dash figure is the factor over
    // 300: 650 steps to 600, shown as 2.00.
    const Row rows[] = {
        {"dash 900 after a step down and up", 950, 1.0, 0x5F, 22, 0x6F, " Dot / dash ratio    :",
         "          1 : 3.00"},
        {"dash 600", 650, 1.0, 0x5F, 22, 0x6F, " Dot / dash ratio    :", "          1 : 2.00"},
        {"dash 1500", 1450, 1.0, 0x5E, 22, 0x6F, " Dot / dash ratio    :", "          1 : 5.00"},
        {"space 0.6", 900, 0.7, 0x61, 24, 0x7F, " Dot / space ratio   :", "          1 : 0.60"},
        {"space 1.5", 900, 1.4, 0x60, 24, 0x7F, " Dot / space ratio   :", "          1 : 1.50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.dashFactor = row.dashFactor;
        keyerSettings.spaceRatio = row.spaceRatio;
        AdjustKeyer(row.scanCode, true);
        const std::string label = row.label;
        const std::string value = row.value;
        EXPECT_EQ(RowText(row.top, 35, 60), label + std::string(26 - label.size(), ' '));
        EXPECT_EQ(RowText(row.top + 1, 35, 60), value + std::string(26 - value.size(), ' '));
        EXPECT_EQ(AttributeAt(35, row.top), row.attribute);
        EXPECT_EQ(AttributeAt(60, row.top + 1), row.attribute);
    }
    // Relies on the last row leaving the ratio at 1.5; 9.375 is cut to 9.
    EXPECT_EQ(keyerTiming.elementGapTicks, 9) << "1.5 x 200 / 32, applied by SetSpeed";
}

TEST_F(CwBuffersTest, SpeedOrRatioKeyEndsARaisedSpeed) {
    Sending();
    keyerSettings.qrqStep = 10;
    ReplaceSendQueue("+");
    EngineTick();
    // Speed 32 raised by 10 gives 300 / 42 = 7. Without this check the final 9, which is also the
    // unraised value, would prove nothing.
    ASSERT_EQ(keyerTiming.dotTicks, 7);
    AdjustKeyer(0x61, false);
    EXPECT_EQ(keyerTiming.dotTicks, 9);
}

} // namespace
