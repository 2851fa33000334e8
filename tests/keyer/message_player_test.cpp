// The keyer's message player hook on its own, without the voice keyer: a player of recorded
// messages that the keyer stops wherever it stops or keys, and that may take the automatic
// CQ's place.
#include <gtest/gtest.h>

#include "commands/keyer_commands.h"
#include "keyer/cw_buffers_fixture.h"
#include "keyer/keyboard_cw.h"
#include "keyer/keying_driver.h"
#include "keyer/message_player.h"

namespace {

using namespace keyer_test;

// What the keyer asked of the player, and what it answers.
struct PlayerRecord {
    int stops = 0;
    int cqAsked = 0;
    bool playing = false;
    bool takesCq = false;
};
PlayerRecord player;

class MessagePlayerTest : public CwBuffersTest {
protected:
    void SetUp() override {
        CwBuffersTest::SetUp();
        player = PlayerRecord{};
        SetMessagePlayer(MessagePlayer{[] { ++player.stops; }, [] { return player.playing; },
                                       [] {
                                           // A recorded CQ taken plays from then on.
                                           ++player.cqAsked;
                                           player.playing = player.playing || player.takesCq;
                                           return player.takesCq;
                                       }});
    }
    void TearDown() override {
        SetMessagePlayer(MessagePlayer{});
        CwBuffersTest::TearDown();
    }
};

} // namespace

TEST_F(MessagePlayerTest, EveryStopOfTheKeyerStopsTheMessage) {
    Sending();
    StopSending();
    EXPECT_EQ(player.stops, 1);
    // Keyboard sending starts by stopping what plays, and Alt-K leaves it at once.
    FeedKeys({ExtendedKey(scan::AltK)}, 0);
    KeyboardCw();
    EXPECT_EQ(player.stops, 2);
}

TEST_F(MessagePlayerTest, AMessagePlayingHoldsTheAutomaticCqBack) {
    Sending();
    CwBuffers[1] = "E";
    player.playing = true;
    AutoCqCommand("10");
    ClockTicksUntil(false, 11 * 400); // timer ticks: one in eleven is a clock tick
    EXPECT_TRUE(sendQueue.Empty()) << "no CW CQ while a message plays";
    EXPECT_EQ(player.cqAsked, 0);
    // The message has ended: the CQ that is due starts at once.
    player.playing = false;
    ClockTicksUntil(false, 11 * 2);
    EXPECT_EQ(sendQueue, std::string("E") + End);
    EXPECT_EQ(player.cqAsked, 1);
}

TEST_F(MessagePlayerTest, ARecordedCqTakesTheAutomaticCqsPlace) {
    Sending();
    CwBuffers[1] = "E";
    player.takesCq = true;
    AutoCqCommand("10");
    ClockTicksUntil(false, 11 * 20);
    EXPECT_EQ(player.cqAsked, 1) << "asked once; then its message plays";
    EXPECT_TRUE(sendQueue.Empty()) << "the recorded CQ plays in place of the CW text";
}
