// Keyboard sending: what is typed is keyed, Esc stops and leaves, the speed keys work.
#include <gtest/gtest.h>

#include "platform/test/screen_reader.h"
#include "platform/test/test_platform.h"
#include "platform/terminal/text_page.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "keyer/cw_buffers_fixture.h"
#include "shared/key_code.h"
#include "keyer/keyboard_cw.h"

namespace {

using namespace keyer_test;

// The keyer is not installed here, so nothing drains the queue and it can be compared whole after
// the mode is left. No row clears it either: KeyboardCw starts with an empty queue, or the texts
// would pile up from row to row.
TEST_F(CwBuffersTest, KeyboardSendingAppendsWhatIsTyped) {
    Line(1).call = "SP9ABC";
    serialText = "042";
    contestParams.sentReport = "KZ";
    contestParams.locator = "JO90AB";
    struct Row {
        const char* name;
        std::vector<KeyCode> keys; // Alt-K leaves after them
        std::uint8_t band;
        const char* queued;
    };
    // F1 here appends only the buffer's text, without the end mark that SendFunctionKey adds.
    // Insert replaces what was typed before it, so the E of the 80 m row is gone. Bands 1 and 2
    // send sentReport, band 3 the locator.
    const Row rows[] = {
        {"letters, digits and signs in capitals", Keys("ab1/?="), 1, "AB1/?="},
        {"comma, full stop and blank are ignored", Keys("a, b."), 1, "AB"},
        {"F1 and F3 append their buffers", {KeyF(1), KeyF(3)}, 1,
         "CQ TEST  SP9XYZ  SP9XYZTU  SP9XYZ"},
        {"F2: report and the last serial", {KeyF(2)}, 1, "5NN 042 "},
        {"F5: the call", {KeyF(5)}, 1, "SP9ABC"},
        {"F10 is ignored", {KeyF(10)}, 1, ""},
        {"Insert on 80 m: the county", {'E', KeyInsert}, 1, "+SP9ABC 5NN -042 KZ"},
        {"Insert on 40 m: the county too", {KeyInsert}, 2, "+SP9ABC 5NN -042 KZ"},
        {"Insert on 2 m: the locator", {KeyInsert}, 3, "+SP9ABC 5NN -042 JO90AB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        programState.currentBand = row.band;
        std::vector<KeyCode> keys = row.keys;
        // The mode goes on asking for keys until one makes it leave; without this key the script
        // would run out and KeyScriptExhausted would be thrown.
        keys.push_back(ExtendedKey(scan::AltK));
        FeedKeys(keys, 0);
        KeyboardCw();
        EXPECT_EQ(sendQueue, row.queued);
        // All keys were read, so none before Alt-K ended the mode.
        EXPECT_EQ(KeysFed(), static_cast<int>(keys.size()));
    }
}

TEST_F(CwBuffersTest, KeyboardSendingLeavesWithAltXToo) {
    FeedKeys({'T', ExtendedKey(scan::AltX)}, 0);
    KeyboardCw();
    EXPECT_EQ(sendQueue, "T") << "what is queued goes on being sent";
}

TEST_F(CwBuffersTest, KeyboardSendingEscStopsFirstAndLeavesSecond) {
    Sending();
    bool downBeforeEsc = false;
    std::string queueAfterFirstEsc;
    // Nine engine ticks before each key: the first Esc comes in the middle of the first dash,
    // the second after the space left by the stop has been sent.
    FeedKeys({'T', 'T', 'T', KeyEsc, KeyEsc}, 9, [&](int index) {
        if (index == 3) {
            downBeforeEsc = KeyDown();
        }
        if (index == 4) {
            queueAfterFirstEsc = std::string(sendQueue.View());
        }
    });
    KeyboardCw();
    EXPECT_TRUE(downBeforeEsc);
    EXPECT_EQ(queueAfterFirstEsc, "") << "the space left by the stop was sent meanwhile";
    EXPECT_FALSE(KeyDown());
    EXPECT_EQ(KeysFed(), 5);
    EXPECT_EQ(WindowStackCount(), 0);
}

TEST_F(CwBuffersTest, KeyboardSendingStaysAfterAnEscThatStopped) {
    Sending();
    // The hook also runs its three ticks when the mode asks for a third key, and only then finds
    // none to press. Three ticks are too few to send the space left by the stop, so it is still
    // queued below; the nine of the test before were enough.
    FeedKeys({'T', KeyEsc}, 3);
    EXPECT_THROW(KeyboardCw(), platform::test::KeyScriptExhausted)
        << "the mode waits for another key after the first Esc";
    EXPECT_EQ(sendQueue, " ");
}

// Entering the mode cuts the dash short and empties the queue, unlike a function key during a CQ,
// which lets the dash run on.
TEST_F(CwBuffersTest, KeyboardSendingEndsTheElementBeingKeyed) {
    Sending();
    ReplaceSendQueue("TTT");
    EngineTicks(5);
    ASSERT_TRUE(KeyDown());
    bool down = true;
    std::string window;
    std::uint8_t labelAttribute = 0;
    // The state is taken while the mode waits for its first key, since its window is gone once it
    // is left. With 0 ticks before the key, the engine cannot have ended the dash by itself. The
    // variable down starts as true, so a hook that never ran would fail the test.
    FeedKeys({ExtendedKey(scan::AltK)}, 0, [&](int) {
        down = KeyDown();
        window = platform::test::ScreenText(20, 22, 22, 42);
        labelAttribute = AttributeAt(25, 21);
    });
    KeyboardCw();
    EXPECT_FALSE(down);
    EXPECT_EQ(morseEngine.elementTicks, 0);
    EXPECT_EQ(morseEngine.elementStep, 0);
    EXPECT_TRUE(sendQueue.Empty());
    EXPECT_EQ(window, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97\n"
                      "\xE2\x95\x91  CW = KLAWIATURA  \xE2\x95\x91\n"
                      "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x9D")
        << "columns 22 to 42, rows 20 to 22";
    // 0x80 is the blink bit of a text-mode attribute, and 0x0B the colour.
    EXPECT_EQ(labelAttribute, 0x8B) << "blinking";
}

TEST_F(CwBuffersTest, KeyboardSendingSpeedKeysAndTheCursorAtTheEnd) {
    struct Row {
        const char* name;
        KeyCode key;
        std::uint8_t speedWpm;
        double spaceRatio;
    };
    const Row rows[] = {
        {"Ctrl-PgUp", ExtendedKey(scan::CtrlPgUp), 42, 1.0},
        {"Ctrl-Right", ExtendedKey(scan::CtrlRight), 34, 1.0},
        {"Ctrl-Home is passed on and changes nothing", ExtendedKey(scan::CtrlHome), 32, 1.0},
        {"Ctrl-F3 is not passed on", KeyCtrlF(3), 32, 1.0},
    };
    for (const bool insertMode : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // Each row starts again from 32, because the speed keys change the setting for good:
            // Ctrl-PgUp adds 10 and Ctrl-Right 2.
            keyerSettings.speedWpm = 32;
            programState.insertMode = insertMode;
            // Page cells count from 0 and CharacterAt from 1, so this is column 47 of row 6. The
            // mark would be overwritten if a speed key displayed the new speed there.
            platform::SetPageCell(5 * 80 + 46, {'#', 0x4F});
            FeedKeys({row.key, 'E', ExtendedKey(scan::AltK)}, 0);
            KeyboardCw();
            EXPECT_EQ(keyerSettings.speedWpm, row.speedWpm);
            EXPECT_EQ(keyerSettings.spaceRatio, row.spaceRatio);
            EXPECT_EQ(sendQueue, "E") << "the key after a speed key is not discarded";
            EXPECT_EQ(CharacterAt(47, 6), '#') << "nothing shown";
            EXPECT_EQ(platform::GetCursorShape(),
                      insertMode ? (platform::CursorShape{0, 31}) : (platform::CursorShape{30, 31}));
        }
    }
}

} // namespace
