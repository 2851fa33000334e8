// The speed the panel shows against the words per minute of the PARIS measure: ten words
// "PARIS " (50 dot units each) keyed through a serial port on the test timer, timed in timer
// ticks of 1193182 / 5957 Hz from the first key-down of the first word to the first key-down
// of the eleventh. The figures are the README's speed table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "keyer_test_support.h"

namespace {

using keyer_test::Com1Register;

constexpr double TimerHz = 1193182.0 / 5957.0;
constexpr int Words = 10;

class ParisSpeedTest : public keyer_test::KeyerTest {
protected:
    // Timer ticks from the first key-down to the first key-down of word Words + 1.
    long TicksOfWords(std::uint8_t speed) {
        UsePort(1, 0, Com1Register);
        Install();
        keyerSettings.speedWpm = speed;
        ComputeTiming(speed);
        std::string text;
        for (int i = 0; i < Words; ++i) {
            text += "PARIS ";
        }
        text += "P";
        ReplaceSendQueue(text);
        long ticks = 0;
        long first = -1;
        long last = -1;
        bool wasDown = false;
        int downs = 0;
        // Each word has 14 key-downs (P 4, A 2, R 3, I 2, S 3).
        const int lastWordStart = Words * 14 + 1;
        while (!sendQueue.Empty() && ticks < 200000) {
            pc.timer.Tick();
            ++ticks;
            const bool down = KeyDown();
            if (down && !wasDown && ++downs == 1) {
                first = ticks;
            }
            if (down && !wasDown && downs == lastWordStart) {
                last = ticks;
            }
            wasDown = down;
        }
        RemoveKeyer();
        EXPECT_GT(first, 0);
        EXPECT_GT(last, first);
        return last - first;
    }
};

TEST_F(ParisSpeedTest, ThePanelSpeedSendsThesePARISWordsPerMinute) {
    struct Row {
        std::uint8_t panel;
        double parisWpm; // as the README's table gives it, one decimal
    };
    const Row rows[] = {
        {20, 15.8},
        {32, 25.0},
        {40, 31.0},
        {60, 43.7}
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.panel));
        Restart();
        const long ticks = TicksOfWords(row.panel);
        const double seconds = static_cast<double>(ticks) / TimerHz;
        const double wpm = Words * 60.0 / seconds;
        std::printf("panel %2d WPM: %ld timer ticks for %d words = %.3f s, PARIS %.1f WPM\n",
                    row.panel, ticks, Words, seconds, wpm);
        EXPECT_NEAR(wpm, row.parisWpm, 0.05);
    }
}

} // namespace
