// The keys that replace the send queue while a CQ or a text is being sent: the element being
// keyed runs to its end and the new text starts after the gap between characters, so the
// air never gets a cut mark. Esc, the operator's stop, still ends the element at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/time/interrupts.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "keyer_test_support.h"
#include "shared/key_code.h"
#include "keyer/keyboard_cw.h"

namespace {

using keyer_test::KeyerTest;
using keyer_test::KeyRun;

class QueueReplacementTest : public KeyerTest {
protected:
    void SetUp() override {
        KeyerTest::SetUp();
        Fresh();
    }

    // The program afresh, keying on COM1 with the default buffers, before each case.
    void Fresh() {
        Restart();
        SetDefaultCwBuffers("SP9XYZ");
        UsePort(1, 0, keyer_test::Com1Register);
        platform::ResetInterruptVectors(); // the firmware's routines again under the keyer's
        Install();
        Line(1).call = "SP9ABC";
        Line(1).serial = " 42";
        contestParams.sentReport = "KZ";
        programState.currentBand = 1;
    }

    // The key after each of count engine ticks, added to runs.
    void TraceTicks(int count, std::vector<KeyRun>& runs) {
        for (int i = 0; i < count; ++i) {
            EngineTick();
            const bool down = KeyDown();
            if (runs.empty() || runs.back().down != down) {
                runs.push_back({down, 0});
            }
            ++runs.back().ticks;
        }
    }

    static void Join(std::vector<KeyRun>& runs, const std::vector<KeyRun>& more) {
        for (const KeyRun& run : more) {
            if (!runs.empty() && runs.back().down == run.down) {
                runs.back().ticks += run.ticks;
            } else {
                runs.push_back(run);
            }
        }
    }

    // Every mark a whole dot or dash, every space inside a character at least the gap
    // between elements: nothing was cut.
    static void ExpectNoCutMark(const std::vector<KeyRun>& runs, const KeyerTiming& timing) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const KeyRun& run = runs[i];
            if (run.down) {
                EXPECT_TRUE(run.ticks == timing.dotTicks || run.ticks == timing.dashTicks)
                    << "mark " << i << " of " << run.ticks << " ticks: "
                    << RunsText(runs);
            } else if (i > 0) {
                EXPECT_GE(run.ticks, timing.elementGapTicks + 2)
                    << "space " << i << ": " << RunsText(runs);
            }
        }
    }
};

TEST_F(QueueReplacementTest, EveryKeyThatReplacesTheQueueLetsTheElementEnd) {
    struct Row {
        const char* name;
        std::function<void()> before; // the state before the CQ starts
        std::function<void()> key;    // pressed in the middle of the CQ
        const char* sentAfter;        // what the air gets once the CQ's element has ended
    };
    const Row rows[] = {
        {"F1 again during the CQ", nullptr, [] { SendFunctionKey(scan::F1); },
         "CQ TEST SP9XYZ SP9XYZ"},
        {"F3 during the CQ", nullptr, [] { SendFunctionKey(scan::F3); }, "TU SP9XYZ"},
        {"Insert on a duplicate", [] { programState.dupeFlag = true; },
         [] { SendFunctionKey(scan::Insert); }, "SP9ABCSRI QSO B4"},
        {"the duplicate's notice", nullptr, [] { SendDupeNotice(); }, "SRI QSO B4"},
        {"the line finished with '+' after the call was retyped",
         [] { programState.callRetyped = true; }, [] { QueueFinishText(); },
         "SP9ABCTU SP9XYZ"},
    };
    // The moments fall on dashes, dots, the gaps inside a character, the gaps between
    // characters and the word space of "CQ TEST".
    for (const Row& row : rows) {
        for (int ticksIn = 1; ticksIn < 330; ticksIn += 7) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(ticksIn) +
                         " engine ticks into the CQ");
            Fresh();
            if (row.before) {
                row.before();
            }
            SendFunctionKey(scan::F1);
            std::vector<KeyRun> runs;
            TraceTicks(ticksIn, runs);
            row.key();
            const std::size_t runsBefore = runs.size();
            Join(runs, TraceUntilIdle());
            ASSERT_TRUE(sendQueue.Empty());
            ExpectNoCutMark(runs, keyerTiming);
            const std::vector<KeyRun> after(runs.begin() + static_cast<long>(runsBefore),
                                            runs.end());
            const std::string sent = Decode(after, keyerTiming);
            EXPECT_TRUE(sent.ends_with(row.sentAfter)) << sent;
        }
    }
}

TEST_F(QueueReplacementTest, KeyboardSendingsInsertLetsTheElementEnd) {
    for (int ticksIn = 1; ticksIn < 200; ticksIn += 9) {
        SCOPED_TRACE(std::to_string(ticksIn) + " engine ticks into the text");
        Fresh();
        serialText = "042";
        std::vector<KeyRun> runs;
        // Typed "CQ TEST" is sent; Insert comes ticksIn engine ticks later; Alt-K leaves.
        std::vector<KeyCode> keys;
        for (char c : std::string_view("CQTEST")) {
            keys.push_back(static_cast<std::uint8_t>(c));
        }
        keys.push_back(ExtendedKey(scan::Insert));
        keys.push_back(ExtendedKey(scan::AltK));
        FeedKeys(keys, 0, [&](int index) {
            if (index == 6) {
                TraceTicks(ticksIn, runs);
            }
        });
        KeyboardCw();
        Join(runs, TraceUntilIdle());
        ExpectNoCutMark(runs, keyerTiming);
        const std::string sent = Decode(runs, keyerTiming);
        EXPECT_TRUE(sent.ends_with("SP9ABC 5NN 042 KZ")) << sent;
    }
}

// The replacement keeps the character being sent only up to its element under way; a
// character not yet begun, or a word space, gives way to the new text at once.
TEST_F(QueueReplacementTest, TheQueueAfterAReplacement) {
    struct Row {
        const char* name;
        const char* queued;
        int engineTicks;
        const char* queue;
        std::uint8_t elementLimit;
    };
    const Row rows[] = {
        {"nothing begun", "CQ", 0, "NEW", 0},
        {"in the first dash of C", "CQ", 5, "CNEW", 1},
        {"in the gap after it", "CQ", 30, "CNEW", 1},
        {"in the second element of C", "CQ", 40, "CNEW", 2},
        {"in the letter gap of E", "E", 12, "ENEW", 1},
        {"in a word space: it gives way", " E", 3, "NEW", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        ReplaceSendQueue(row.queued);
        EngineTicks(row.engineTicks);
        {
            platform::HoldTicks hold(platform::tickLock);
            ReplaceQueueAfterElementHeld("NEW");
        }
        EXPECT_EQ(sendQueue, row.queue);
        EXPECT_EQ(morseEngine.elementLimit, row.elementLimit);
        if (row.elementLimit == 0) {
            EXPECT_EQ(morseEngine.elementStep, 0);
            EXPECT_EQ(morseEngine.elementTicks, 0);
        }
    }
}

// Esc is the operator's stop: the element being keyed ends on the spot, at any moment.
TEST_F(QueueReplacementTest, EscStillEndsTheElementAtOnce) {
    int stoppedWhileDown = 0;
    for (int ticksIn = 1; ticksIn < 120; ticksIn += 3) {
        SCOPED_TRACE(std::to_string(ticksIn) + " engine ticks into the CQ");
        Fresh();
        SendFunctionKey(scan::F1);
        EngineTicks(ticksIn);
        stoppedWhileDown += KeyDown() ? 1 : 0;
        StopSending();
        EXPECT_FALSE(KeyDown());
        EXPECT_EQ(sendQueue, " ");
        EXPECT_EQ(morseEngine.elementLimit, 0);
        EngineTick();
        EXPECT_FALSE(KeyDown()) << "nothing of the CQ follows";
    }
    EXPECT_GT(stoppedWhileDown, 10) << "the moments fall on marks";
}

} // namespace
