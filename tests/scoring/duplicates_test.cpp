#include <gtest/gtest.h>

#include "platform/terminal/text_output.h"
#include "keyer/cw_buffers.h"
#include "keyer/morse_engine.h"
#include "scoring/duplicates.h"
#include "scoring_fixture.h"
#include "voice/voice_keyer.h"

using platform::test::AttributeAt;
using platform::test::RowText;

namespace {

using DuplicatesTest = ScoringTest;

constexpr std::uint8_t Duplicate = 0x1C; // light red on blue
constexpr std::uint8_t Earlier = 0x1F;   // white on blue

} // namespace

TEST_F(DuplicatesTest, CallsAreComparedWithoutTheirSuffixAndWithTheirPrefixJoined) {
    struct Case {
        const char* call;
        const char* normalized;
    };
    // A slash in positions two to four is dropped and the parts join; one further on cuts off the
    // rest. A/B/C loses its first slash, becomes AB/C with the next in position three, and ends as
    // ABC, while in SP1A/P/QRP the first slash is fifth and leaves SP1A. A leading slash stays.
    const Case cases[] = {
        {"SP1ABC", "SP1ABC"},     {"SP1ABC/P", "SP1ABC"},      {"SP1ABC/MM", "SP1ABC"},
        {"DL/SP1ABC", "DLSP1ABC"}, {"SP/DL1ABC/P", "SPDL1ABC"}, {"/SP1ABC", "/SP1ABC"},
        {"SP1ABC/", "SP1ABC"},    {"A/B/C", "ABC"},           {"SP1/P", "SP1P"},
        {"SP1A/P/QRP", "SP1A"},   {"", ""},                   {"SP12345678901/", "SP12345678901"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(NormalizeCall(c.call), c.normalized);
    }
}

TEST_F(DuplicatesTest, OnHfADuplicateIsTheSameStationModeAndBand) {
    struct Case {
        const char* name;
        const char* earlierCall;
        const char* earlierBand;
        const char* earlierMode;
        bool duplicate;
    };
    const Case cases[] = {
        {"portable before", "SP1ABC/P", "80 ", "C", true},
        {"the same call", "SP1ABC", "80 ", "C", true},
        {"on 40 m", "SP1ABC", "40 ", "C", false},
        {"in SSB", "SP1ABC", "80 ", "S", false},
        {"another station", "SP1ABD", "80 ", "C", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case to drop the previous log; otherwise the 80 m CW contact
        // of the first case would make the 40 m case a duplicate too.
        SetUp();
        programState.currentBand = 1;
        Log(c.earlierBand, c.earlierCall, "GD", c.earlierMode);
        NewLine("80 ", "SP1ABC", "", "C");
        EXPECT_EQ(CheckDuplicate("SP1ABC", "80 ", "C"), c.duplicate);
    }
}

TEST_F(DuplicatesTest, OnTwoMetresTheBandIsNotCompared) {
    programState.currentBand = 3;
    Log("2  ", "SP1ABC", "001JO90AA", "C");
    EXPECT_FALSE(CheckDuplicate("SP1ABC", "2  ", "F"));
    EXPECT_TRUE(CheckDuplicate("SP1ABC", "2  ", "C"));
    // The empty band argument still matches, since with band 3 in force call and mode decide
    // alone, and the /P is cut before comparing.
    EXPECT_TRUE(CheckDuplicate("SP1ABC/P", "", "C"));
}

TEST_F(DuplicatesTest, OnlyTheLinesBeforeTheCurrentOneAreChecked) {
    programState.currentBand = 1;
    for (int i = 1; i <= 10; ++i) {
        Log("80 ", i == 7 ? "SP5EDT" : "SP" + std::to_string(i) + "AA", "GD", "C");
    }
    logTable.current = 5; // editing line 5
    EXPECT_FALSE(CheckDuplicate("SP5EDT", "80 ", "C"));
    logTable.current = 8;
    EXPECT_TRUE(CheckDuplicate("SP5EDT", "80 ", "C"));
}

TEST_F(DuplicatesTest, TheWindowShowsTheLastEarlierContactOfEachMode) {
    programState.currentBand = 1;
    logTable.cursorRow = 4;
    Log("80 ", "SP1ABC", "GD", "S", 1).time = "1201";
    // KRAKO makes this row longer than the GA row that replaces it, so leftover characters would
    // show up in the check of row 23.
    Log("80 ", "SP1ABC/P", "KRAKO", "C", 2).time = "1202";
    Log("40 ", "SP1ABC", "GA", "C", 1).time = "1203"; // the later CW contact takes the row
    Log("80 ", "DL1ABC", "007", "C", 1);
    NewLine("80 ", "SP1ABC", "", "C");
    EXPECT_TRUE(CheckDuplicate("SP1ABC", "80 ", "C"));

    EXPECT_EQ(RowText(21, 1, 61), std::string(61, ' '));
    EXPECT_EQ(RowText(22, 1, 61),
              "SSB     1 1201 SP1ABC 80  59  59  GD SSB  1" + std::string(18, ' '));
    // The shorter 40 m line wrote over the 80 m one; nothing of that is left behind.
    EXPECT_EQ(RowText(23, 1, 61),
              "CW      3 1203 SP1ABC 40  599 599 GA CW   1" + std::string(18, ' '));
    EXPECT_EQ(RowText(24, 1, 3), "FM ");
    EXPECT_EQ(RowText(25, 1, 61), std::string(61, ' '));
    // The SSB contact is no duplicate of a CW line; the CW one on 40 m is none either, but a
    // duplicate was found on the way, and the row colour follows the last record written.
    EXPECT_EQ(AttributeAt(6, 22), Earlier);
    EXPECT_EQ(AttributeAt(6, 23), Earlier);
    EXPECT_EQ(AttributeAt(1, 22), Earlier);
    // The call is shown again in light red on the line being typed, in the log window.
    EXPECT_EQ(RowText(12, 15, 20), "SP1ABC");
    EXPECT_EQ(AttributeAt(15, 12), 0x2C);
    // The output is back in the log window, white on green.
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::TextAttribute(), 0x2F);
}

TEST_F(DuplicatesTest, ADuplicateRowIsLightRed) {
    programState.currentBand = 1;
    Log("80 ", "SP1ABC/P", "KR", "C", 1).time = "0915";
    NewLine("80 ", "SP1ABC", "", "C");
    EXPECT_TRUE(CheckDuplicate("SP1ABC", "80 ", "C"));
    // The logged call is shown with its suffix; the normalized form serves the comparison. Column
    // 40 lies in the mode text, so checking it shows that the colour runs on through the row.
    EXPECT_EQ(RowText(23, 1, 42), "CW      1 0915 SP1ABC/P 80  599 599 KR CW ");
    EXPECT_EQ(AttributeAt(6, 23), Duplicate);
    EXPECT_EQ(AttributeAt(40, 23), Duplicate);
}

TEST_F(DuplicatesTest, OnTwoMetresTheBandIsLeftOutOfTheList) {
    programState.currentBand = 3;
    Log("2  ", "SP1ABC", "001JO90AA", "F", 337).time = "0915";
    NewLine("2  ", "SP1ABC", "", "F");
    EXPECT_TRUE(CheckDuplicate("SP1ABC", "2  ", "F"));
    EXPECT_EQ(RowText(24, 1, 47), "FM      1 0915 SP1ABC 59  59  001JO90AA FM  337");
}

TEST_F(DuplicatesTest, TheStartUpCallDrawsTheEmptyWindow) {
    programState.currentBand = 1;
    // Empty band and mode with an empty log find nothing, yet the window is cleared and its three
    // mode labels are drawn.
    EXPECT_FALSE(CheckDuplicate("SP", "", ""));
    EXPECT_EQ(RowText(22, 1, 4), "SSB ");
    EXPECT_EQ(RowText(23, 1, 4), "CW  ");
    EXPECT_EQ(RowText(24, 1, 4), "FM  ");
    // Cleared in blue before the text colour is set; the labels are white.
    EXPECT_EQ(AttributeAt(1, 21), 0x17);
    EXPECT_EQ(AttributeAt(61, 25), 0x17);
    EXPECT_EQ(AttributeAt(1, 22), 0x1F);
    EXPECT_EQ(AttributeAt(62, 25), 0x07); // the statistics column is not touched
}

TEST_F(DuplicatesTest, TheCheckGivesTheVerdictAndKeysNothing) {
    programState.currentBand = 1;
    CwBuffers[9] = "QSO B4";
    Log("80 ", "SP1ABC", "GD", "C");
    Log("80 ", "SP1ABC", "GD", "C", 0);
    NewLine("80 ", "SP1ABC", "", "C");
    sendQueue = "SP1ABC 5NN GD";
    EXPECT_TRUE(CheckDuplicate("SP1ABC", "80 ", "C"));
    EXPECT_EQ(sendQueue, "SP1ABC 5NN GD") << "the caller sends the notice";

    // The notice as the callers send it for the verdict: the queue replaced once.
    voice::SendDuplicateNotice();
    EXPECT_EQ(sendQueue, "  QSO B4");

    sendQueue = "CQ TEST";
    EXPECT_FALSE(CheckDuplicate("SP9XYZ", "80 ", "C"));
    EXPECT_EQ(sendQueue, "CQ TEST");
}

TEST_F(DuplicatesTest, ACallWithoutADigitIsWarnedWithATone) {
    pc.speaker.ClearEvents();
    const std::int64_t start = pc.clock.MonotonicMicros();
    WarnNoDigit("SPABC");
    EXPECT_EQ(RowText(24, 17, 50), " znak powinien zawierac cyfre..   ");
    EXPECT_EQ(AttributeAt(17, 24), 0x5F);
    EXPECT_EQ(AttributeAt(50, 24), 0x5F);
    EXPECT_EQ(AttributeAt(16, 24), 0x07);
    const auto events = pc.speaker.Events();
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].toneHz, 300);
    EXPECT_EQ(events[0].atMicros, start);
    // A tone of 0 Hz ends the sound, half a second after the 300 Hz tone began.
    EXPECT_EQ(events[1].toneHz, 0);
    EXPECT_EQ(events[1].atMicros - events[0].atMicros, 500'000);
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::TextAttribute() >> 4, 2);
}

TEST_F(DuplicatesTest, ACallWithADigitGetsNoWarning) {
    pc.speaker.ClearEvents();
    for (const char* call : {"SP1ABC", "3Z6V", "DL/SP1ABC9"}) {
        SCOPED_TRACE(call);
        WarnNoDigit(call);
        EXPECT_TRUE(pc.speaker.Events().empty());
        EXPECT_EQ(RowText(24, 17, 50), std::string(34, ' '));
    }
}

TEST_F(DuplicatesTest, TheRuleOnLoggedRecordsFollowsEachRecordsBand) {
    Log("80 ", "SP1ABC", "GD", "C");
    Log("2  ", "SP1ABC", "001JO90AA", "C"); // 2 m: the band is not compared
    Log("40 ", "SP1ABC", "GD", "C");
    Log("40 ", "SP1ABC/QRP", "GD", "C");
    Log("20 ", "SP1ABC", "GD", "C"); // no band of the contest: never a duplicate
    EXPECT_FALSE(IsEarlierDuplicate(1));
    // Record 2 is on 2 m, so record 1 matches by call and mode although it is on 80 m. Record 3 in
    // turn finds no earlier 40 m contact, and record 4 matches record 3 once /QRP is cut.
    EXPECT_TRUE(IsEarlierDuplicate(2));
    EXPECT_FALSE(IsEarlierDuplicate(3));
    EXPECT_TRUE(IsEarlierDuplicate(4));
    EXPECT_FALSE(IsEarlierDuplicate(5));
    // The scan has to be prepared up to the highest record asked for; after that each prepared
    // answer must equal the one from IsEarlierDuplicate.
    PrepareDuplicateScan(5);
    for (std::uint16_t i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IsPreparedDuplicate(i), IsEarlierDuplicate(i));
    }
    EXPECT_FALSE(IsPreparedDuplicate(6)); // beyond what was prepared
}
