// The notice for a terminal multiplexer, by the variables tmux and GNU screen set.

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/live/multiplexer_notice.h"

using platform::live::MultiplexerNotice;

// The variables are passed in as plain arguments, so the test need not change its own environment.
// A null argument is an unset variable, and an empty one must count the same.
TEST(MultiplexerNoticeTest, SaysWhatToSetInsideTmuxOrScreen) {
    const std::string tmux = "tmux: escape-time 10; xterm: metaSendsEscape (README)";
    const std::string screen = "screen: maptimeout 10; xterm: metaSendsEscape (README)";
    struct Case {
        const char* name;
        const char* tmuxVariable;
        const char* sty;
        const char* term;
        std::string expected;
    };
    // Either multiplexer may have TERM=screen, so the tmux variable has to be looked at before the
    // terminal's name. The st row guards against matching on too short a beginning of that name.
    const Case cases[] = {
        {"tmux by its variable", "/tmp/tmux-0/default,123,0", nullptr, "screen", tmux},
        {"tmux by its terminal", nullptr, nullptr, "tmux-256color", tmux},
        {"screen by its variable", nullptr, "123.pts-0.host", "screen.xterm-256color", screen},
        {"screen by its terminal", nullptr, nullptr, "screen-256color", screen},
        {"tmux wins over a screen TERM", "/tmp/tmux-0/default,1,0", nullptr, "screen", tmux},
        {"xterm", nullptr, nullptr, "xterm-256color", ""},
        {"st, whose name starts like screen's", nullptr, nullptr, "st-256color", ""},
        {"empty variables", "", "", "xterm", ""},
        {"nothing set", nullptr, nullptr, nullptr, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::string(MultiplexerNotice(row.tmuxVariable, row.sty, row.term)),
                  row.expected);
    }
    // The message line has 59 cells for it.
    EXPECT_LE(tmux.size(), 59U);
    // Both texts are measured, as they differ in length and either may be shown.
    EXPECT_LE(screen.size(), 59U);
}
