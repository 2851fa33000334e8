// The whole entry loop against the live tick thread: contacts typed, messages keyed with the
// macros that read the current line, lines corrected while the CQ is being sent, and a
// regular end. Under ThreadSanitizer this shows that every foreground change of the state the
// tick routines read (the current line, its call and report, the send queue, the selected
// port) is made with the ticks held off.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/time/live/live_timer.h"
#include "platform/process/services.h"
#include "core/log_table.h"
#include "keyer/keyer_settings.h"
#include "logging_fixture.h"
#include "shared/key_code.h"

using logging_test::Ext;

namespace {

class LiveTimerSessionTest : public LoggingTest {
protected:
    void SetUp() override {
        LoggingTest::SetUp();
        pc.MapPorts(1, 0);
        platform::Services services = platform::services;
        services.timer = &timer_;
        platform::InstallServices(services);
        char reason[128] = "";
        ASSERT_TRUE(timer_.Start(0, reason, sizeof reason)) << reason;
        // The operator's pace, shortened: the ticks run between the keys as they would.
        pc.keyboard.SetBeforeKeyHook(
            [] { std::this_thread::sleep_for(std::chrono::microseconds(1500)); });
    }
    void TearDown() override {
        pc.keyboard.SetBeforeKeyHook(nullptr);
        timer_.Stop();
        platform::Services services = platform::services;
        services.timer = &pc.timer;
        platform::InstallServices(services);
    }

    platform::live::LiveTimer timer_{nullptr, false};
};

TEST_F(LiveTimerSessionTest, ContactsCorrectionsAndMessagesWhileTheTicksRun) {
    for (int round = 0; round < 3; ++round) {
        Press(Ext(scan::F1)); // CQ: the ticks expand it while the foreground goes on
        LogContact("SP1AB" + std::to_string(round), "GD");
        Type("SP2CD");
        Press(Ext(scan::Insert)); // %1 reads the call of the current line from the ticks
        Press(Ext(scan::AltW));   // clear the new line
        Press(Ext(scan::Up));
        Press(Ext(scan::F10)); // the macros now read an older line
        Type("\r\r\r\r");     // a correction: the whole log scored again
        Press(KeyEsc);         // stop the sending
    }
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(logTable.newIndex, 4) << "three contacts were logged";
    EXPECT_EQ(LogBytes().size(), 3u * 58u);
}

} // namespace
