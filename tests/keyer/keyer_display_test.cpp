#include <string>

#include <gtest/gtest.h>

#include "core/program_reset.h"
#include "keyer/keyer_display.h"
#include "support/platform_fixture.h"
#include "console/message_line.h"

using platform::test::ScreenText;

namespace {

class MessageLineTest : public PlatformTest {
protected:
    void SetUp() override { ResetProgram(); }
};

// A shorter message after a longer one leaves nothing of the longer one behind it, whatever
// the width each is shown in.
TEST_F(MessageLineTest, AShorterMessageLeavesNoTailOfTheLongerOne) {
    ShowMessageLine("  Klawisze: ustaw extended-keys on w tmux; patrz Escape (README)", 60);
    ShowMessageLine("Brak dzwieku: podklad CW wylaczony");
    EXPECT_EQ(ScreenText(25, 25, 3, 60), "Brak dzwieku: podklad CW wylaczony");
}

// The messages shown between the two calls are kept in order, for the start-up to show them
// together; those before and after are not.
TEST_F(MessageLineTest, TheMessagesOfTheStartAreKeptInOrder) {
    ShowMessageLine("  before");
    StartKeepingMessages();
    ShowMessageLine("  first", 60);
    ShowMessageLine("  second");
    const KeptMessages kept = StopKeepingMessages();
    ShowMessageLine("  after");
    ASSERT_EQ(kept.count, 2);
    EXPECT_EQ(kept.texts[0].View(), "  first");
    EXPECT_EQ(kept.texts[1].View(), "  second");
}

} // namespace
