// A refusal's text in the caller's buffer.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/process/reason.h"

using platform::FormatReason;

TEST(ReasonTest, TheTextIsFormattedAndTheCallSaysRefused) {
    char reason[64] = "old";
    EXPECT_FALSE(FormatReason(reason, sizeof reason, "%s: %d", "COM2", 42));
    EXPECT_STREQ(reason, "COM2: 42");
}

TEST(ReasonTest, ALongTextIsCutToTheBufferAndTerminated) {
    // Eight bytes given out of twelve: seven characters and the zero, the rest untouched.
    char reason[12];
    std::memset(reason, 'x', sizeof reason);
    FormatReason(reason, 8, "%s", "the terminal type is unknown");
    EXPECT_STREQ(reason, "the ter");
    EXPECT_EQ(reason[8], 'x');
    EXPECT_EQ(reason[11], 'x');
}

TEST(ReasonTest, NoBufferIsLeftAlone) {
    EXPECT_FALSE(FormatReason(nullptr, 16, "%s", "nothing"));
    char reason[4] = "abc";
    EXPECT_FALSE(FormatReason(reason, 0, "%s", "nothing"));
    EXPECT_STREQ(reason, "abc");
}
