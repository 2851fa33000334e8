// The Morse engine: its timing, the send queue and its special characters, the tick chain,
// the clock routine and the installation of the interrupt routines.
#include <gtest/gtest.h>

#include "platform/time/interrupts.h"
#include "platform/test/screen_reader.h"
#include "platform/terminal/text_page.h"
#include "core/clock_texts.h"
#include "keyer/step_machine.h"
#include "keyer_test_support.h"

namespace {

using keyer_test::KeyerTest;

// Checks each tick length against arithmetic done by hand. ComputeTiming takes only the speed as
// an argument and reads the dash factor and space ratio from the global keyerSettings, so each row
// has to store those two before the call.
TEST(SetSpeedTest, TimingFollowsTheFormulas) {
    struct Row {
        const char* name;
        std::uint8_t speedWpm;
        std::uint16_t dashFactor;
        double spaceRatio;
        KeyerTiming expected;
    };
    // The rows fit dot = 300 / speed and dash = dashFactor / speed, both cut to whole ticks, and
    // element gap = 200 * spaceRatio / speed, rounded. At 32 that gives 9.375 -> 9, 28.125 -> 28
    // and 6.25 -> 6. The letter gap equals the dash in every row, so the space ratio leaves it
    // alone: the 0.6 row shortens the element gap to 4 but keeps 28.
    const Row rows[] = {
        {"speed 20",                   20, 900,  1.0, {15, 45, 10, 45}    },
        {"speed 32",                   32, 900,  1.0, {9, 28, 6, 28}      },
        {"speed 42 (32 raised by 10)", 42, 900,  1.0, {7, 21, 5, 21}      },
        {"speed 60",                   60, 900,  1.0, {5, 15, 3, 15}      },
        {"long dashes",                32, 1500, 1.0, {9, 46, 6, 46}      },
        {"short gaps",                 32, 900,  0.6, {9, 28, 4, 28}      }, // 3.75 rounds up
        {"half rounds away from zero", 16, 900,  1.0, {18, 56, 13, 56}    }, // 12.5
        {"slowest",                    1,  900,  1.5, {300, 900, 300, 900}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.dashFactor = row.dashFactor;
        keyerSettings.spaceRatio = row.spaceRatio;
        ComputeTiming(row.speedWpm);
        EXPECT_EQ(keyerTiming.dotTicks, row.expected.dotTicks);
        EXPECT_EQ(keyerTiming.dashTicks, row.expected.dashTicks);
        EXPECT_EQ(keyerTiming.elementGapTicks, row.expected.elementGapTicks);
        EXPECT_EQ(keyerTiming.letterGapTicks, row.expected.letterGapTicks);
    }
    // A plain TEST has no fixture to clean up after it, and the loop has overwritten the global
    // settings and timing, so the engine is reset before another test runs.
    ResetMorseEngine();
}

// The timing expected here is the one that speed 32 yields, so start-up must leave settings and
// computed timing in agreement. Other tests in this file rely on these values, for example
// wherever they expect a dot of 9 ticks.
TEST_F(KeyerTest, DefaultsAreThoseOfStartUp) {
    EXPECT_EQ(keyerSettings.speedWpm, 32);
    EXPECT_EQ(keyerSettings.qrqStep, 0);
    EXPECT_EQ(keyerSettings.dashFactor, 900);
    EXPECT_EQ(keyerSettings.spaceRatio, 1.0);
    EXPECT_EQ(keyerSettings.toneHz, 500);
    EXPECT_TRUE(keyerSettings.toneOn);
    EXPECT_TRUE(keyerSettings.cutNumbers);
    EXPECT_FALSE(keyerSettings.cqAuto);
    EXPECT_EQ(keyerSettings.keyingRegister, 0x2E8);
    EXPECT_EQ(keyerTiming.dotTicks, 9);
    EXPECT_EQ(keyerTiming.elementGapTicks, 6);
    EXPECT_EQ(morseEngine.engineVector, 0xFF) << "the first free vector";
    EXPECT_TRUE(workClockOn);
    EXPECT_FALSE(cqSuspended);
    EXPECT_EQ(selectedDriver, nullptr);
}

// SetSpeed does two things, computing the timing and emptying the keyboard, while ComputeTiming
// does only the first. Neither writes keyerSettings.speedWpm, which is why the base speed set here
// to 20 survives a SetSpeed(60).
TEST_F(KeyerTest, SetSpeedDiscardsWaitingKeysAndZeroChangesNothing) {
    keyerSettings.speedWpm = 20;
    pc.keyboard.Type("abc");
    SetSpeed(60);
    EXPECT_EQ(keyerTiming.dotTicks, 5);
    EXPECT_EQ(pc.keyboard.Remaining(), 0U) << "an auto-repeated key must not run on";
    EXPECT_EQ(keyerSettings.speedWpm, 20) << "SetSpeed leaves the base speed";

    // A speed of 0 has to be refused before the division, and SetSpeed must then skip the keyboard
    // as well: the one key typed here is still waiting after both calls.
    pc.keyboard.Type("x");
    SetSpeed(0);
    ComputeTiming(0);
    EXPECT_EQ(keyerTiming.dotTicks, 5) << "the previous timing stays";
    EXPECT_EQ(keyerTiming.dashTicks, 15);
    EXPECT_EQ(pc.keyboard.Remaining(), 1U);

    ComputeTiming(32);
    EXPECT_EQ(pc.keyboard.Remaining(), 1U) << "the tick routines' variant leaves the keyboard";
}

// StepOf is a pure function of pattern and step number. Even steps are elements and odd steps the
// gaps after them, so a pattern of n elements ends with its letter gap at step 2n - 1 and is
// removed from step 2n on. For "A", n = 2: the dash is step 2, the letter gap step 3, removal step
// 4.
TEST(StepMachineTest, StepsOfACharacter) {
    using S = CharacterStep;
    struct Row {
        const char* name;
        std::string_view pattern;
        std::vector<S> steps; // steps 0, 1, 2, ...
    };
    // Some rows ask for one step past the first Remove, since the answer must stay Remove. The
    // space has an empty pattern and so no element to follow: its step 0 is an element gap, and
    // step 1 already removes it.
    const Row rows[] = {
        {"E",     ".",  {S::Dot, S::LetterGap, S::Remove, S::Remove}                              },
        {"T",     "-",  {S::Dash, S::LetterGap, S::Remove}                                        },
        {"A",     ".-", {S::Dot, S::ElementGap, S::Dash, S::LetterGap, S::Remove}                 },
        {"?",
         "..--..",      {S::Dot, S::ElementGap, S::Dot, S::ElementGap, S::Dash, S::ElementGap, S::Dash,
          S::ElementGap, S::Dot, S::ElementGap, S::Dot, S::LetterGap, S::Remove}},
        {"space", "",   {S::ElementGap, S::Remove, S::Remove}                                     },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (std::size_t step = 0; step < row.steps.size(); ++step) {
            EXPECT_EQ(StepOf(row.pattern, static_cast<std::uint8_t>(step)), row.steps[step])
                << "step " << step;
        }
    }
    // ReplaceSendQueue does not reset the step, so a step reached in a long character can meet a
    // shorter pattern. Any step past the end must yield Remove and never index the pattern.
    EXPECT_EQ(StepOf(".-", 200), CharacterStep::Remove) << "a step left over from another text";
}

// CountTick advances the caller's count and returns true on the call that finds the length already
// used up, setting the count back to 0. A length of 9 therefore takes ten calls, and a length of 0
// still takes one.
TEST(StepMachineTest, CountingLastsTheLengthPlusOneTick) {
    struct Row {
        const char* name;
        std::uint16_t length;
        int ticks; // ticks until the step is over
    };
    const Row rows[] = {
        {"zero",      0, 1 },
        {"dot at 32", 9, 10},
        {"gap at 60", 3, 4 }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::uint16_t count = 0;
        int ticks = 0;
        bool over = false;
        // The bound turns a step that never ends into a failed expectation instead of a hanging
        // test.
        while (!over && ticks < 1000) {
            over = CountTick(count, row.length);
            ++ticks;
        }
        EXPECT_EQ(ticks, row.ticks);
        EXPECT_EQ(count, 0) << "the count restarts";
    }
    // A change of speed in the middle of a step can leave the count above the new, shorter length.
    // A test for equality alone would miss the end of the step, so 12 against 9 has to end it at
    // once and clear the count.
    std::uint16_t beyond = 12;
    EXPECT_TRUE(CountTick(beyond, 9)) << "a count above the length ends the step";
    EXPECT_EQ(beyond, 0);
}

TEST(MorseCodeTest, PatternsOfTheInternationalCode) {
    struct Row {
        char character;
        std::string_view pattern;
    };
    const Row rows[] = {
        {'A', ".-"    },
        {'B', "-..."  },
        {'Q', "--.-"  },
        {'Z', "--.."  },
        {'0', "-----" },
        {'1', ".----" },
        {'9', "----." },
        {'5', "....." },
        {'?', "..--.."},
        {'=', "-...-" },
        {'/', "-..-." }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, row.character));
        EXPECT_EQ(MorsePattern(row.character), row.pattern);
    }
    // Counting over all 256 character values catches a stray pattern that the sample rows would
    // not: 26 letters, 10 digits and the three signs '?', '=' and '/' are the whole set.
    int withPattern = 0;
    for (int c = 0; c < 256; ++c) {
        withPattern += MorsePattern(static_cast<char>(c)).empty() ? 0 : 1;
    }
    EXPECT_EQ(withPattern, 26 + 10 + 3);
    EXPECT_TRUE(MorsePattern('a').empty()) << "the engine upper-cases before it looks up";
    EXPECT_TRUE(MorsePattern(',').empty());
}

// Runs at the default speed 32, whose lengths are dot 9, dash 28, element gap 6 and letter gap 28.
// TraceText gives the keying as runs of ticks, D for key down and U for key up.
TEST_F(KeyerTest, ElementAndGapLengthsInEngineTicks) {
    UsePort(1, 0, keyer_test::Com1Register);
    Install();
    struct Row {
        const char* name;
        const char* queue;
        const char* runs;
    };
    // A step of length L takes L + 1 ticks, and an element's last tick is already key up. Between
    // elements that makes 1 + 7 = 8 up. After a character it is 1 + 29 and one tick for the
    // removal, 31. A space adds its own 7 + 1, giving 39.
    const Row rows[] = {
        {"E: 9 down, next character 31 after",   "EE",  "D9 U31 D9 U31"                          },
        {"A then B with a space",                "A B", "D9 U8 D28 U39 D28 U8 D9 U8 D9 U8 D9 U31"},
        {"A then B",                             "AB",  "D9 U8 D28 U31 D28 U8 D9 U8 D9 U8 D9 U31"},
        {"lower case as capitals",               "ab",  "D9 U8 D28 U31 D28 U8 D9 U8 D9 U8 D9 U31"},
        {"comma and full stop cost a tick each", ",.E", "U2 D9 U31"                              },
        {"a lone space",                         " ",   "U8"                                     },
        {"signs",                                "=",   "D28 U8 D9 U8 D9 U8 D9 U8 D28 U31"       },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReplaceSendQueue(row.queue);
        EXPECT_EQ(TraceText(), row.runs);
        // Each row needs this idle state from the one before it, because replacing the queue does
        // not restart the step machine.
        EXPECT_EQ(morseEngine.elementTicks, 0) << "idle after a character";
        EXPECT_EQ(morseEngine.elementStep, 0);
    }
}

// The marks '+' and '-' are queue characters that take one tick each and key nothing. '+' computes
// the timing for speedWpm + qrqStep, here 32 + 10 = 42, and '-' computes it for the base speed
// again, so speedWpm itself must not change in between.
TEST_F(KeyerTest, SpeedMarksRaiseAndLowerTheSpeed) {
    UsePort(1, 0, keyer_test::Com1Register);
    Install();
    keyerSettings.qrqStep = 10;
    ReplaceSendQueue("+CQ-TEST");
    EngineTick(); // the '+'
    EXPECT_EQ(keyerTiming.dotTicks, 7);
    EXPECT_EQ(keyerTiming.dashTicks, 21);
    EXPECT_EQ(keyerTiming.elementGapTicks, 5);
    EXPECT_EQ(keyerTiming.letterGapTicks, 21);
    EXPECT_EQ(keyerSettings.speedWpm, 32) << "the base speed stays";
    // At speed 42 an element gap of 5 appears as 1 + 6 = 7 ticks up, and a letter gap of 21 as 1 +
    // 22 + 1 = 24. The text after '-' shows the lengths of speed 32 again.
    const std::string cq = "D21 U7 D7 U7 D21 U7 D7 U24 D21 U7 D21 U7 D7 U7 D21";
    const std::string test = "D28 U31 D9 U31 D9 U8 D9 U8 D9 U31 D28 U31";
    // After Q: its letter gap at speed 42, then one tick for the '-'.
    EXPECT_EQ(TraceText(), cq + " U25 " + test);
    EXPECT_EQ(keyerTiming.dotTicks, 9);
}

// With no '-' in the queue nothing in the engine lowers the speed: running out of text does not
// end the raise. The step of 28 gives 32 + 28 = 60 and a dot of 5 ticks until SetSpeed is called.
TEST_F(KeyerTest, RaisedSpeedStaysUntilTheForegroundSetsTheSpeed) {
    Install();
    keyerSettings.qrqStep = 28;
    ReplaceSendQueue("+");
    EngineTick();
    EXPECT_EQ(keyerTiming.dotTicks, 5) << "speed 60";
    SetSpeed(keyerSettings.speedWpm);
    EXPECT_EQ(keyerTiming.dotTicks, 9);
}

// A mark is replaced only when it is at the front, so it picks up the call, report, serial number
// and type-ahead as they are at that moment, not as they were when the text was queued. The
// replacement takes one engine tick, during which nothing is keyed.
TEST_F(KeyerTest, MacroMarksAreFilledInWhenTheyReachTheFront) {
    Install();
    Line(1).call = "SP9ABC";
    Line(1).rstSent = "599";
    struct Row {
        const char* name;
        const char* queue;
        const char* serial;
        bool cutNumbers;
        const char* after; // the queue after one engine tick
    };
    // Cutting turns 9 into N and 0 into T, so 599 becomes 5NN and 109 becomes 1TN. A '%' with an
    // unknown character after it takes that character along, and a '%' with nothing after it
    // simply goes.
    const Row rows[] = {
        {"%1 is the call",                              "%1 TU", "001", true,  "SP9ABC TU"},
        {"%2 is the report cut",                        "%2",    "001", true,  "5NN"      },
        {"%2 without cutting",                          "%2",    "001", false, "599"      },
        {"%3 of 109 cut",                               "%3",    "109", true,  "1TN"      },
        {"%3 of 109",                                   "%3",    "109", false, "109"      },
        {"%4 is dropped whole",                         "%4E",   "001", true,  "E"        },
        {"% at the end is dropped",                     "%",     "001", true,  ""         },
        {"lower-case mark letters are no marks",        "%a",    "001", true,  ""         },
        {"# with empty type-ahead",                     "#E",    "001", true,  "E"        },
        {"end of CQ",
         "\xFF"
         "E",                                                    "001", true,  "E"        },
        {"a character 255 in the middle is no end yet", "E\xFF", "001", true,  "E\xFF"    },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        keyerSettings.cutNumbers = row.cutNumbers;
        serialText = row.serial;
        ReplaceSendQueue(row.queue);
        // Keeps the rows independent of their order: one that starts with a Morse character leaves
        // a step under way, which ReplaceSendQueue would not clear.
        morseEngine.elementStep = 0;
        morseEngine.elementTicks = 0;
        EngineTick();
        if (std::string_view(row.queue).front() == 'E') {
            EXPECT_EQ(sendQueue, row.after) << "a Morse character stays while it is sent";
        } else {
            EXPECT_EQ(sendQueue, row.after);
        }
    }
}

// '#' is exchanged for the whole type-ahead, placed before the rest of the queue. The inserted
// text is scanned like any other, so the %1 in it takes a second tick to expand.
TEST_F(KeyerTest, TypeAheadGoesInFrontAndIsEmptied) {
    Install();
    Line(1).call = "SP1";
    typeAhead = "%1K";
    ReplaceSendQueue("#E");
    EngineTick();
    EXPECT_EQ(sendQueue, "%1KE");
    EXPECT_TRUE(typeAhead.Empty());
    EngineTick();
    EXPECT_EQ(sendQueue, "SP1KE") << "a macro inside an inserted text is expanded in turn";
}

// The queue holds at most 255 characters, and an insertion at the front pushes the excess off the
// back. Here 2 + 252 = 254 become 6 + 252 = 258, so the last three E are lost and 249 remain.
TEST_F(KeyerTest, InsertedTextsLoseWhatPasses255Characters) {
    Install();
    Line(1).call = "SP9ABC";
    const std::string tail(252, 'E');
    ReplaceSendQueue("%1" + tail);
    EngineTick();
    ASSERT_EQ(sendQueue.Length(), 255U);
    EXPECT_EQ(sendQueue.View().substr(0, 6), "SP9ABC");
    EXPECT_EQ(sendQueue.View().substr(6), std::string(249, 'E'));

    // Appending to a full queue drops the new text and leaves what is waiting untouched.
    AppendToSendQueue("XYZ");
    EXPECT_EQ(sendQueue.Length(), 255U);
    EXPECT_EQ(SendQueueLastChar(), 'E');
}

// Character 255 marks the end of a CQ in the queue. The counter restarts when the engine reaches
// the mark, that is after the text before it has been sent, and not when the CQ is queued.
TEST_F(KeyerTest, EndOfCqRestartsTheCqCounter) {
    Install();
    cqCounter = 77;
    ReplaceSendQueue("\xFF");
    EngineTick();
    EXPECT_EQ(cqCounter, 0);
    EXPECT_TRUE(sendQueue.Empty());
}

// No tick runs in this test, so the step and tick values set by hand below can change only through
// the queue operations themselves. An empty queue reports '\0' as its last character, and a text
// that is too long is cut to 255.
TEST_F(KeyerTest, QueueOperationsOfTheForeground) {
    EXPECT_TRUE(SendQueueEmpty());
    EXPECT_EQ(SendQueueLastChar(), '\0');
    AppendToSendQueue("CQ");
    AppendToSendQueue(" TEST");
    EXPECT_EQ(sendQueue, "CQ TEST");
    EXPECT_EQ(SendQueueLastChar(), 'T');
    morseEngine.elementStep = 3;
    morseEngine.elementTicks = 2;
    ReplaceSendQueue("TU");
    EXPECT_EQ(sendQueue, "TU");
    EXPECT_EQ(morseEngine.elementStep, 3) << "replacing leaves the step machine as it was";
    EXPECT_EQ(morseEngine.elementTicks, 2);
    ReplaceSendQueue(std::string(300, 'E'));
    EXPECT_EQ(sendQueue.Length(), 255U);
    EmptySendQueue();
    EXPECT_TRUE(SendQueueEmpty());
}

// The comma has no Morse pattern and is dropped in a single tick, so the queue's length counts the
// engine ticks. Of 22 timer ticks, 2 go to the clock routine and 20 to the engine, leaving 30 - 20
// = 10 commas.
TEST_F(KeyerTest, TickChainPassesOneTickInElevenToTheFirmware) {
    Install();
    ReplaceSendQueue(std::string(30, ','));
    // The count of acknowledgements is compared as a difference, so whatever happened before this
    // point does not matter. A tick passed on to the clock routine must also be acknowledged just
    // once, not by both handlers.
    const std::uint32_t acknowledged = platform::EndOfInterruptCount();
    pc.timer.Tick(10);
    EXPECT_EQ(workTicks, 0) << "no clock tick in the first ten";
    pc.timer.Tick(1);
    EXPECT_EQ(workTicks, 1) << "the 11th tick runs the clock routine";
    pc.timer.Tick(11);
    EXPECT_EQ(workTicks, 2) << "exactly two of 22 ticks go to the firmware";
    EXPECT_EQ(platform::EndOfInterruptCount() - acknowledged, 22U) << "one acknowledgement each";
    EXPECT_EQ(sendQueue.Length(), 10U) << "20 engine ticks, one dropped character each";
}

// The redraw comes at every sixth clock tick, which is 6 * 11 = 66 timer ticks. The clock fills
// columns 71 to 78; columns 70 and 79 are filled as well to show that it does not write past
// either end.
TEST_F(KeyerTest, ClockRoutineRedrawsTheScreenClockOnEverySixthTick) {
    Install();
    for (int column = 70; column <= 79; ++column) {
        // SetPageCell counts cells from 0 while the screen columns count from 1. The unusual
        // attribute 0x3F would reveal a redraw that writes colours along with the characters.
        platform::SetPageCell(column - 1, {'x', 0x3F});
    }
    pc.timer.Tick(5 * 11);
    EXPECT_EQ(platform::test::RowText(1, 70, 79), "xxxxxxxxxx") << "five clock ticks: not yet";
    pc.timer.Tick(11);
    const std::string clock(ClockText().View());
    EXPECT_EQ(platform::test::RowText(1, 71, 78), clock);
    EXPECT_EQ(platform::test::CharacterAt(70, 1), 'x');
    EXPECT_EQ(platform::test::CharacterAt(79, 1), 'x');
    for (int column = 70; column <= 79; ++column) {
        EXPECT_EQ(platform::test::AttributeAt(column, 1), 0x3F) << "characters only";
    }
    EXPECT_EQ(morseEngine.clockDivider, 0);
}

// Every group of ticks is a multiple of 11, so each ends exactly on a clock tick and no remainder
// carries over: 33 timer ticks add 3, or nothing while the work clock is off.
TEST_F(KeyerTest, WorkingTimeCountsOnlyWhileItsClockIsOn) {
    Install();
    pc.timer.Tick(33);
    EXPECT_EQ(ReadWorkTicks(), 3);
    SetWorkClock(false);
    pc.timer.Tick(33);
    EXPECT_EQ(ReadWorkTicks(), 3);
    SetWorkClock(true);
    SetWorkTicks(1000);
    pc.timer.Tick(11);
    EXPECT_EQ(ReadWorkTicks(), 1001);
}

// The first of the three clock ticks reaches INT32_MAX and the other two must leave it there. A
// further increment would overflow a signed integer.
TEST_F(KeyerTest, WorkingTimeStopsAtTheLargestCountInsteadOfWrapping) {
    Install();
    SetWorkTicks(INT32_MAX - 1);
    pc.timer.Tick(33); // three clock ticks
    EXPECT_EQ(ReadWorkTicks(), INT32_MAX);
}

// The timer runs eleven times faster than the firmware expects: 11 * 5957 = 65527, close to the
// full divisor. Passing on one tick in eleven therefore keeps the firmware's clock at nearly its
// usual rate.
TEST_F(KeyerTest, InstallSetsTheThreeRoutinesAndTheFasterTimer) {
    // The vectors are read before Install replaces them, to be compared after RemoveKeyer has put
    // them back.
    const platform::InterruptVector firmwareTimer = platform::GetVector(0x08);
    const platform::InterruptVector firmwareClock = platform::GetVector(0x1C);
    const platform::InterruptVector freeVector = platform::GetVector(0xFF);
    Install();
    EXPECT_EQ(platform::GetVector(0x08).routine, &TickHandler);
    EXPECT_EQ(platform::GetVector(0x1C).routine, &ClockTickHandler);
    EXPECT_EQ(platform::GetVector(0xFF).routine, &MorseDispatcher);
    EXPECT_EQ(pc.timer.DivisorsWritten(), (std::vector<std::uint32_t>{5957}));

    Install(); // a second installation must not save our own routines as the firmware's
    EXPECT_EQ(pc.timer.DivisorsWritten().size(), 1U);

    // Removal has to restore the slow divisor along with the vectors; otherwise the firmware's own
    // routine would get every fast tick.
    RemoveKeyer();
    EXPECT_EQ(platform::GetVector(0x08), firmwareTimer);
    EXPECT_EQ(platform::GetVector(0x1C), firmwareClock);
    EXPECT_EQ(platform::GetVector(0xFF), freeVector);
    EXPECT_EQ(pc.timer.DivisorsWritten(), (std::vector<std::uint32_t>{5957, 65535}));
    RemoveKeyer();
    EXPECT_EQ(pc.timer.DivisorsWritten().size(), 2U) << "removing twice restores once";
}

// A vector counts as free only when its address is zero. Having no routine is not enough, as 0xFE
// with address 1 shows. The search runs from 0xFF down to 0x5A and looks no lower, so an empty
// 0x59 is not found.
TEST_F(KeyerTest, FindFreeVectorTakesTheHighestEmptyOne) {
    const platform::InterruptVector occupied{0x12345678, nullptr};
    EXPECT_EQ(FindFreeVector(), 0xFF);
    platform::SetVector(0xFF, occupied);
    platform::SetVector(0xFE, {0x00000001, nullptr});
    EXPECT_EQ(FindFreeVector(), 0xFD);
    // The loop variable is an unsigned int because an 8-bit one would wrap from 0xFF to 0 and the
    // loop would never end.
    for (unsigned v = 0x5A; v <= 0xFF; ++v) {
        platform::SetVector(static_cast<std::uint8_t>(v), occupied);
    }
    platform::SetVector(0x59, {});
    EXPECT_EQ(FindFreeVector(), 0xFD) << "none free down to 5Ah: FDh";
    platform::SetVector(0x5A, {});
    EXPECT_EQ(FindFreeVector(), 0x5A);
}

// The fallback vector is in use by someone else, so Install has to save its content like that of
// the other two and RemoveKeyer has to write it back.
TEST_F(KeyerTest, WithNoFreeVectorTheEngineRunsOnFDh) {
    const platform::InterruptVector occupied{0x0C000100, nullptr};
    for (unsigned v = 0x5A; v <= 0xFF; ++v) {
        platform::SetVector(static_cast<std::uint8_t>(v), occupied);
    }
    // The engine's vector was chosen before the table was filled, so it is chosen again here, and
    // before Install, which hooks the vector named in engineVector.
    morseEngine.engineVector = FindFreeVector();
    ASSERT_EQ(morseEngine.engineVector, 0xFD);
    Install();
    ReplaceSendQueue("E");
    TraceUntilIdle(100);
    EXPECT_TRUE(sendQueue.Empty()) << "the engine ran";
    RemoveKeyer();
    EXPECT_EQ(platform::GetVector(0xFD), occupied) << "the occupant gets its vector back";
}

// The driver only moves the keying line; step counting and queue handling do not depend on it.
// With no line to watch, the trace is taken from the speaker.
TEST_F(KeyerTest, WithoutADriverTheEngineSendsTheSideToneOnly) {
    UsePort(1, 0, 0x2E8); // the register of no port
    ASSERT_EQ(selectedDriver, nullptr);
    Install();
    ReplaceSendQueue("AB");
    EXPECT_EQ(TraceText(), "D9 U8 D28 U31 D28 U8 D9 U8 D9 U8 D9 U31")
        << "the same timing, traced by the tone";
    EXPECT_EQ(platform::PortIn(keyer_test::Com1Register), 0) << "no register is keyed";
    EXPECT_EQ(platform::PortIn(0x2E8), 0);

    // With the tone off as well there is nothing left to trace, so the ticks are counted instead:
    // a dot step of 10, a letter gap of 29 and one tick for the removal make 40.
    keyerSettings.toneOn = false;
    // Clears the tones of the first text, which would fail the check for silence below.
    pc.speaker.ClearEvents();
    ReplaceSendQueue("E");
    int ticks = 0;
    while (!sendQueue.Empty() && ticks < 100) {
        EngineTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 40) << "the queue is consumed with the same timing";
    for (const auto& event : pc.speaker.Events()) {
        EXPECT_EQ(event.toneHz, 0) << "no tone with the side-tone off";
    }
}

// Reads the keyed line back into text, which covers pattern, gaps and order together. Lower case
// returns as capitals, and the spaces return only if word gaps can be told from letter gaps.
TEST_F(KeyerTest, DecodedTextMatchesTheQueue) {
    UsePort(0, 1, keyer_test::Lpt1Register);
    Install();
    ReplaceSendQueue("cq test sp9xyz 5nn? =/");
    EXPECT_EQ(SentText(), "CQ TEST SP9XYZ 5NN? =/");
}

// Compares what is really keyed with the test support's own Morse table, so an error in the
// engine's table cannot confirm itself.
TEST_F(KeyerTest, EveryCharacterIsKeyedWithItsInternationalPattern) {
    UsePort(0, 1, keyer_test::Lpt1Register);
    Install();
    std::string all;
    for (const auto& [character, pattern] : keyer_test::InternationalMorse) {
        all += character;
        all += ' ';
    }
    // A space at the end only prolongs the silence after the last key-up, so the decoded text
    // could not show it.
    all.pop_back();
    ReplaceSendQueue(all);
    EXPECT_EQ(SentText(), all);
}

} // namespace
