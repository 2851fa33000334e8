// The band map's table, its file, its statuses from the log and its window.
#include <gtest/gtest.h>

#include <string>

#include "bandmap/band_map.h"
#include "bandmap/band_map_file.h"
#include "bandmap/band_map_window.h"
#include "console/platform/test/screen_reader.h"
#include "core/program_state.h"
#include "scoring/multipliers.h"
#include "scoring/scoring_fixture.h"

namespace {

// The entries' times are given relative to this, so Noon - 60 appears in the file as 1798199940.
constexpr std::int64_t Noon = 1'798'200'000; // some second of 2026

// The contest name gives the map's file its name, TEST.BMP. The age limit is set back for each
// test because it outlives a test, and one of them shortens it.
class BandMapTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        programState.contestName = "TEST";
        programState.currentBand = 1;
        SetSpotAgeMinutes(DefaultSpotAgeMinutes);
    }
    // The calls in table order, each followed by a space: one comparison checks the order, the
    // number and the absence of duplicates.
    static std::string Calls() {
        std::string calls;
        for (int i = 0; i < bandMap.count; ++i) {
            calls += std::string(bandMap.entries[i].call.View()) + " ";
        }
        return calls;
    }
};

TEST_F(BandMapTest, EntriesStayInFrequencyOrderAndACallIsHeldOncePerBand) {
    ASSERT_TRUE(AddToBandMap("SP1AAA", 3'520'000, 2, Noon, SpotSource::Cluster));
    ASSERT_TRUE(AddToBandMap("SP2BBB", 3'510'000, 2, Noon, SpotSource::Cluster));
    ASSERT_TRUE(AddToBandMap("SP3CCC", 7'010'000, 2, Noon, SpotSource::Own));
    // Added last but lands between two entries already there, so the order comes from the
    // insertion and not from the order of the calls.
    ASSERT_TRUE(AddToBandMap("SP4DDD", 3'515'000, 2, Noon, SpotSource::Cluster));
    EXPECT_EQ(Calls(), "SP2BBB SP4DDD SP1AAA SP3CCC ");
    // Heard again elsewhere on the band: moved, heard anew.
    ASSERT_TRUE(AddToBandMap("SP1AAA", 3'505'000, 2, Noon + 60, SpotSource::Cluster));
    EXPECT_EQ(Calls(), "SP1AAA SP2BBB SP4DDD SP3CCC ");
    EXPECT_EQ(bandMap.entries[0].heardSeconds, Noon + 60);
    // The same call on the other band is another entry.
    ASSERT_TRUE(AddToBandMap("SP1AAA", 7'020'000, 2, Noon, SpotSource::Cluster));
    // Four different calls, with SP1AAA held twice: at 3505 kHz and at 7020 kHz.
    EXPECT_EQ(bandMap.count, 5);
}

TEST_F(BandMapTest, FrequenciesOffTheBandsAndNonCallsAreRefused) {
    EXPECT_FALSE(AddToBandMap("SP1AAA", 14'020'000, 2, Noon, SpotSource::Cluster));
    // One hertz below the lower edge of 80 m.
    EXPECT_FALSE(AddToBandMap("SP1AAA", 3'499'999, 2, Noon, SpotSource::Cluster));
    // The frequency is good here, so the refusal is for the call alone.
    EXPECT_FALSE(AddToBandMap("TEST", 3'520'000, 2, Noon, SpotSource::Cluster));
    EXPECT_EQ(bandMap.count, 0);
}

// Mode 2 is CW and 1 is SSB, the C and S of the map's file. A limit belongs to the segment above
// it: 3599900 Hz is still 2 and 3600000 Hz already 1. A frequency off the contest's bands gives 0.
TEST_F(BandMapTest, TheModeComesFromTheSubBand) {
    struct Row {
        long long hz;
        int mode;
    } rows[] = {{3'599'900, 2}, {3'600'000, 1}, {7'039'900, 2}, {7'040'000, 1},
                {144'149'000, 2}, {144'150'000, 1}, {144'499'000, 1}, {144'500'000, 3},
                {14'000'000, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hz);
        EXPECT_EQ(ModeOfFrequency(row.hz), row.mode);
    }
}

// The limit is 30 minutes at first. An entry exactly that old stays, and one a second older goes.
// AgeBandMap returns whether it removed something, so the second call at the same time returns
// false.
TEST_F(BandMapTest, EntriesAgeOutAfterTheLimit) {
    AddToBandMap("SP1OLD", 3'520'000, 2, Noon - 30 * 60 - 1, SpotSource::Cluster);
    AddToBandMap("SP1EDGE", 3'521'000, 2, Noon - 30 * 60, SpotSource::Cluster);
    AddToBandMap("SP1NEW", 3'522'000, 2, Noon, SpotSource::Cluster);
    EXPECT_TRUE(AgeBandMap(Noon));
    EXPECT_EQ(Calls(), "SP1EDGE SP1NEW ");
    EXPECT_FALSE(AgeBandMap(Noon));
    // A shorter limit works on entries already in the map: SP1EDGE, 30 minutes old, now goes.
    ASSERT_TRUE(SetSpotAgeMinutes(5));
    EXPECT_TRUE(AgeBandMap(Noon));
    EXPECT_EQ(Calls(), "SP1NEW ");
    // Both ends of the range are checked: 0, and 1441, one minute more than a day.
    EXPECT_FALSE(SetSpotAgeMinutes(0));
    EXPECT_FALSE(SetSpotAgeMinutes(1441));
}

// Frequency and time both rise with i, so the entry with the lowest frequency is also the oldest,
// and its loss shows at index 0.
TEST_F(BandMapTest, AFullMapDropsItsOldestEntry) {
    for (int i = 0; i < BandMapCapacity; ++i) {
        char call[16];
        // The three-digit number keeps the calls distinct; a repeated one would move an entry
        // instead of adding one, and the map would not fill.
        std::snprintf(call, sizeof call, "SP%dA%03d", i % 10, i);
        ASSERT_TRUE(AddToBandMap(call, 3'500'000 + i * 100, 2, Noon + i, SpotSource::Cluster));
    }
    ASSERT_EQ(bandMap.count, BandMapCapacity);
    // Higher than the frequencies of the loop, so the new entry is expected at the last index.
    ASSERT_TRUE(AddToBandMap("SQ9NEW", 3'790'000, 1, Noon + 10'000, SpotSource::Cluster));
    EXPECT_EQ(bandMap.count, BandMapCapacity);
    EXPECT_EQ(bandMap.entries[0].call.View(), "SP1A001"); // SP0A000, the oldest, went
    EXPECT_EQ(bandMap.entries[BandMapCapacity - 1].call.View(), "SQ9NEW");
}

TEST_F(BandMapTest, NearestEntryToTheRadio) {
    AddToBandMap("SP1AAA", 3'510'000, 2, Noon, SpotSource::Cluster);
    AddToBandMap("SP2BBB", 3'520'000, 2, Noon, SpotSource::Cluster);
    AddToBandMap("SP3CCC", 7'010'000, 2, Noon, SpotSource::Cluster);
    // The halfway point is 3515 kHz: at 3514 the distances are 4 and 6 kHz, at 3516 they are 6 and
    // 4.
    EXPECT_EQ(bandMap.entries[NearestEntry(1, 3'514'000)].call.View(), "SP1AAA");
    EXPECT_EQ(bandMap.entries[NearestEntry(1, 3'516'000)].call.View(), "SP2BBB");
    // The band given decides, not the frequency: the radio is on 80 m, yet the 40 m entry is
    // found.
    EXPECT_EQ(bandMap.entries[NearestEntry(2, 3'516'000)].call.View(), "SP3CCC");
    // No entry on the band gives -1, which must be checked before it is used as an index.
    EXPECT_EQ(NearestEntry(3, 144'300'000), -1);
}

// A status comes from two sources: the log tells whether the station was worked and which county
// it is in, the county table whether that county is worked on the band. The test fills both by
// hand, with band 1 for 80 m and 2 for 40 m.
TEST_F(BandMapTest, StatusesFromTheLogAndTheTables) {
    LoadSmallCountyFile();
    // SP1AAA worked on 80 m CW in GD; SP2BBB known from the log in KR, worked on 40 m only.
    Log("80 ", "SP1AAA", "GD", "C");
    MarkWorkedCounty("GD", 1);
    Log("40 ", "SP2BBB", "KR", "C");
    MarkWorkedCounty("KR", 2);
    AddToBandMap("SP1AAA", 3'510'000, 2, Noon, SpotSource::Cluster);  // worked
    AddToBandMap("SP1AAA/P", 7'010'000, 1, Noon, SpotSource::Cluster); // 40 m SSB: needed, GD new there
    AddToBandMap("SP2BBB", 3'520'000, 2, Noon, SpotSource::Cluster);  // KR not worked on 80 m
    AddToBandMap("SP2BBB", 7'020'000, 1, Noon, SpotSource::Cluster);  // KR worked on 40 m: needed
    AddToBandMap("SP9ZZZ", 3'530'000, 2, Noon, SpotSource::Cluster);  // unknown: needed
    // Looks up by call and band, as SP2BBB is on the map twice. A missing entry fails the test but
    // still returns a value, so the remaining checks run.
    auto statusOf = [](std::string_view call, std::uint8_t band) {
        for (int i = 0; i < bandMap.count; ++i) {
            if (bandMap.entries[i].call.View() == call && bandMap.entries[i].band == band) {
                return bandMap.entries[i].status;
            }
        }
        ADD_FAILURE() << call;
        return SpotStatus::Needed;
    };
    EXPECT_EQ(statusOf("SP1AAA", 1), SpotStatus::Worked);
    // The county GD is known from the contact logged as SP1AAA, without the /P, and is marked on
    // 80 m only.
    EXPECT_EQ(statusOf("SP1AAA/P", 2), SpotStatus::NewMultiplier);
    EXPECT_EQ(statusOf("SP2BBB", 1), SpotStatus::NewMultiplier);
    // SP2BBB is in the log on 40 m, but in CW; the spot is SSB, so the station is still needed
    // there.
    EXPECT_EQ(statusOf("SP2BBB", 2), SpotStatus::Needed);
    EXPECT_EQ(statusOf("SP9ZZZ", 1), SpotStatus::Needed);

    // SP9ZZZ is logged on 80 m CW: marked worked once the statuses are refreshed.
    Log("80 ", "SP9ZZZ", "GA", "C");
    // The status is a stored field of each entry, worked out again here from the log.
    RefreshBandMapStatus();
    EXPECT_EQ(statusOf("SP9ZZZ", 1), SpotStatus::Worked);
}

// A line holds the frequency in hertz, the call, the mode letter, the second it was heard and the
// source: W for an own spot, K for the cluster.
TEST_F(BandMapTest, TheFileKeepsTheMapOverARestart) {
    pc.clock.SetUtcMicros(Noon * 1'000'000);
    AddToBandMap("SP1AAA", 3'512'000, 2, Noon - 60, SpotSource::Own);
    AddToBandMap("SQ2BBB", 7'100'500, 1, Noon - 120, SpotSource::Cluster);
    SaveBandMapFile(Noon, true);
    EXPECT_EQ(pc.files.ReadFile("TEST.BMP"),
              "3512000 SP1AAA C 1798199940 W\r\n7100500 SQ2BBB S 1798199880 K\r\n");

    // Empties the table, so that what is checked below can only have come from the file.
    ResetBandMap();
    LoadBandMapFile(Noon);
    ASSERT_EQ(bandMap.count, 2);
    EXPECT_EQ(bandMap.entries[0].call.View(), "SP1AAA");
    EXPECT_EQ(bandMap.entries[0].source, SpotSource::Own);
    EXPECT_EQ(bandMap.entries[1].frequencyHz, 7'100'500);
    EXPECT_EQ(bandMap.entries[1].mode, 1);
}

// The good lines are the first and the last, which shows that reading goes on past each bad one.
// Between them are lines with no source, an unknown mode letter, a time too old or still to come,
// a frequency far off the bands and a field too many.
TEST_F(BandMapTest, ADamagedFileLosesOnlyItsBadLinesAndOldEntries) {
    pc.files.WriteFile("TEST.BMP", "3512000 SP1AAA C 1798199940 W\r\n"
                                   "garbage\r\n"
                                   "3513000 SP1BBB C 1798199940\r\n"
                                   "3514000 SP1CCC X 1798199940 K\r\n"
                                   "3515000 SP1DDD C 1798100000 K\r\n"  // older than 30 min
                                   "3516000 SP1EEE C 1798299999 K\r\n"  // in the future
                                   "99999999999999 SP1FFF C 1798199940 K\r\n"
                                   "7020000 SP2GGG C 1798199999 K x\r\n"
                                   "7021000 SP2HHH C 1798199999 K\r\n");
    LoadBandMapFile(Noon);
    EXPECT_EQ(Calls(), "SP1AAA SP2HHH ");
}

// The clock is set because the last column shows the age in minutes, counted from the time each
// entry was heard.
TEST_F(BandMapTest, TheWindowShowsTheBandAroundTheEntriesInTheirColours) {
    pc.clock.SetUtcMicros(Noon * 1'000'000);
    LoadSmallCountyFile();
    Log("80 ", "SP1AAA", "GD", "C");
    AddToBandMap("SP1AAA", 3'510'000, 2, Noon - 5 * 60, SpotSource::Cluster);
    AddToBandMap("SP2BBB", 3'512'300, 2, Noon - 12 * 60, SpotSource::Own);
    AddToBandMap("SP3CCC", 7'010'000, 2, Noon, SpotSource::Cluster);
    ShowBandMap();
    using platform::test::AttributeAt;
    using platform::test::RowText;
    // The count is 2, not 3: SP3CCC is on 40 m, and the window shows the current band, 80 m. The
    // blank row 5 below confirms that it is not listed.
    EXPECT_EQ(RowText(2, 62, 80), " MAPA 80 m    2    ");
    EXPECT_EQ(RowText(3, 62, 80), " 3510.0 SP1AAA    5");
    EXPECT_EQ(RowText(4, 62, 80), " 3512.3 SP2BBB   12");
    EXPECT_EQ(RowText(5, 62, 80), std::string(19, ' '));
    EXPECT_EQ(AttributeAt(63, 3), 0x38); // worked: dark grey on cyan
    EXPECT_EQ(AttributeAt(63, 4), 0x3F); // needed: white on cyan
    HideBandMap();
    // Hiding the map brings the statistics back to the columns it covered.
    EXPECT_NE(platform::test::ScreenText(2, 23, 62, 80).find("STATYSTYKA"), std::string::npos)
        << platform::test::ScreenText(2, 23, 62, 80);
}

} // namespace
