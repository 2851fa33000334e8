// The speed the panel shows against the words per minute of the PARIS measure: ten words
// "PARIS " (50 dot units each) keyed through a serial port on the test timer, timed in timer
// ticks of 1193182 / 5957 Hz from the first key-down of the first word to the first key-down
// of the eleventh. The expected length is worked out from the timing rules alone: the tick
// counts of the speed, the key-up lengths the step machine gives them, and ten engine ticks
// in every eleven timer ticks. The README's speed table quotes the resulting figures.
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

// Engine ticks of one word "PARIS " up to the first key-down of the next word, from the
// rules: dot = 300 div speed, dash = 900 div speed (the default dash factor), the gap count
// = 1.0 x 200 / speed rounded, the letter gap count = the dash. Key down lasts the element's
// count; key up lasts gap + 2 between the elements of a character and letter gap + 3 after a
// character; a space adds gap + 2. PARIS has 10 dots, 4 dashes, 9 gaps inside its letters and
// 5 letter ends, and the space.
long EngineTicksOfWord(int speed) {
    const long dot = 300 / speed;
    const long dash = 900 / speed;
    const long gap = std::lround(200.0 / speed);
    const long letterGap = dash;
    return 10 * dot + 4 * dash + 9 * (gap + 2) + 5 * (letterGap + 3) + (gap + 2);
}

TEST_F(ParisSpeedTest, ThePanelSpeedSendsThesePARISWordsPerMinute) {
    struct Row {
        std::uint8_t panel;
        long wordTicks;  // EngineTicksOfWord, written out: a check of the rule above
        double parisWpm; // the README's table, one decimal
    };
    const Row rows[] = {
        {20, 690, 15.8}, // 15, 45, 10, 45 ticks
        {32, 437, 25.0}, // 9, 28, 6, 28
        {40, 353, 31.0}, // 7, 22, 5, 22
        {60, 250, 43.7}  // 5, 15, 3, 15
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.panel));
        ASSERT_EQ(EngineTicksOfWord(row.panel), row.wordTicks);
        // Ten engine ticks in every eleven timer ticks; where the firmware's tick falls
        // moves the count by one at most.
        const double expectedTicks = static_cast<double>(Words * row.wordTicks) * 11.0 / 10.0;
        Restart();
        const long ticks = TicksOfWords(row.panel);
        EXPECT_NEAR(static_cast<double>(ticks), expectedTicks, 1.0);
        const double wpm = Words * 60.0 / (expectedTicks / TimerHz);
        EXPECT_NEAR(wpm, row.parisWpm, 0.05) << "the README's table";
        std::printf("panel %2d WPM: %ld timer ticks for %d words, PARIS %.1f WPM\n", row.panel,
                    ticks, Words, Words * 60.0 / (static_cast<double>(ticks) / TimerHz));
    }
}

} // namespace
