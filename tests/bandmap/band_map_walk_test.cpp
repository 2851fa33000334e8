// The band map with a radio: the entry nearest the radio marked as the radio moves, the walk
// with Up and Down, and Enter that tunes the radio and takes the call; Alt-Z's own entry.
#include <gtest/gtest.h>

#include <vector>

#include "bandmap/band_map.h"
#include "bandmap/band_map_events.h"
#include "bandmap/band_map_keys.h"
#include "bandmap/band_map_window.h"
#include "platform/process/services.h"
#include "platform/test/screen_reader.h"
#include "core/program_state.h"
#include "editor/hot_keys.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_output.h"
#include "rig/test_rig.h"
#include "scoring/statistics.h"
#include "scoring/scoring_fixture.h"

namespace {

constexpr std::int64_t Noon = 1'798'200'000;

platform::RigReading Radio(std::int64_t hz, platform::RigMode mode = platform::RigMode::Cw) {
    platform::RigReading reading;
    reading.answering = true;
    reading.frequencyHz = hz;
    reading.mode = mode;
    return reading;
}

class BandMapWalkTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        pc.clock.SetUtcMicros(Noon * 1'000'000);
        programState.contestName = "TEST";
        programState.currentBand = 1;
        programState.currentMode = 1;
        platform::services.rig = &rig;
        rig.Queue(Radio(3'514'000));
        platform::RigReading taken;
        rig.TakeChange(taken);
        AddToBandMap("SP1AAA", 3'510'000, 2, Noon, SpotSource::Cluster);
        AddToBandMap("SP2BBB", 3'516'000, 2, Noon, SpotSource::Cluster);
        AddToBandMap("SP3CCC", 3'790'000, 1, Noon, SpotSource::Cluster);
        NewLine("80 ", "", "", "S");
    }
    void TearDown() override {
        platform::services.rig = nullptr;
        ScoringTest::TearDown();
    }
    // The background of the map's row that shows the call.
    static int BackgroundOf(const char* call) {
        for (int row = 3; row <= 23; ++row) {
            if (platform::test::RowText(row, 62, 80).find(call) != std::string::npos) {
                return platform::test::AttributeAt(63, row) >> 4;
            }
        }
        ADD_FAILURE() << call << " is not on the map";
        return -1;
    }
    // The map's row that shows the call, empty when none does.
    static std::string RowOf(const char* call) {
        for (int row = 3; row <= 23; ++row) {
            const std::string text = platform::test::RowText(row, 62, 80);
            if (text.find(call) != std::string::npos) {
                return text;
            }
        }
        return {};
    }
    TestRig rig;
};

TEST_F(BandMapWalkTest, TheEntryNearestTheRadioIsMarkedAsTheRadioMoves) {
    ShowBandMap();
    EXPECT_EQ(BackgroundOf("SP2BBB"), 1); // 2 kHz away, SP1AAA 4
    EXPECT_EQ(BackgroundOf("SP1AAA"), 3);
    rig.Queue(Radio(3'511'000));
    HandleBandMapEvent(platform::RigEventKey, true);
    EXPECT_EQ(BackgroundOf("SP1AAA"), 1);
    EXPECT_EQ(BackgroundOf("SP2BBB"), 3);
    HideBandMap();
}

TEST_F(BandMapWalkTest, EnterTunesTheRadioAndTakesTheCallOnTheNewLine) {
    pc.keyboard.Press({KeyDown, KeyEnter});
    EditResult result = EditResult::None;
    BandMapKey(result); // starts on SP2BBB, the nearest; Down goes to SP3CCC
    EXPECT_EQ(result, EditResult::Redraw);
    ASSERT_EQ(rig.tunings.size(), 1u);
    EXPECT_EQ(rig.tunings[0], (TestRig::Tuning{3'790'000, platform::RigTuneMode::Lsb}));
    EXPECT_EQ(logTable.Current().call.View(), "SP3CCC");
    EXPECT_EQ(programState.currentMode, 1);
    EXPECT_TRUE(BandMapShown());

    // Esc leaves the walk with nothing tuned; Alt-A in the walk closes the map.
    pc.keyboard.Press({KeyUp, KeyEsc});
    result = EditResult::None;
    BandMapKey(result);
    EXPECT_EQ(result, EditResult::None);
    EXPECT_EQ(rig.tunings.size(), 1u);
    pc.keyboard.Press({ExtendedKey(scan::AltA)});
    BandMapKey(result);
    EXPECT_FALSE(BandMapShown());
}

TEST_F(BandMapWalkTest, AltZStoresTheCallAtTheRadiosFrequencyAndClearsTheField) {
    rig.Queue(Radio(3'525'300));
    platform::RigReading taken;
    rig.TakeChange(taken);
    logTable.Current().call = "SP9OWN";
    EditResult result = EditResult::None;
    StoreOwnSpot(result);
    EXPECT_EQ(result, EditResult::Redraw);
    EXPECT_TRUE(logTable.Current().call.Empty());
    const int entry = NearestEntry(1, 3'525'300);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(bandMap.entries[entry].call.View(), "SP9OWN");
    EXPECT_EQ(bandMap.entries[entry].source, SpotSource::Own);
    EXPECT_EQ(bandMap.entries[entry].mode, 2);
    EXPECT_NE(pc.files.ReadFile("TEST.BMP").find("3525300 SP9OWN C 1798200000 W\r\n"), std::string::npos);

    // Off the contest's bands: said, and the call stays.
    rig.Queue(Radio(14'025'000));
    rig.TakeChange(taken);
    logTable.Current().call = "SP9TWO";
    result = EditResult::None;
    StoreOwnSpot(result);
    EXPECT_EQ(result, EditResult::None);
    EXPECT_EQ(logTable.Current().call.View(), "SP9TWO");
    EXPECT_NE(platform::test::RowText(25).find("MAPA: radio nie stoi na pasmie zawodow"), std::string::npos);
}

TEST_F(BandMapWalkTest, TheMinuteOfTheClockAdvancesTheAgesAndAgesTheEntriesOut) {
    ShowBandMap();
    EXPECT_NE(RowOf("SP2BBB").find("SP2BBB    0"), std::string::npos) << RowOf("SP2BBB");
    std::uint8_t row = 5;
    const FieldPlace place{FieldKind::Call, 1, row, 1};
    EditResult result = EditResult::None;

    pc.clock.SetUtcMicros((Noon + 3 * 60) * 1'000'000);
    HandleHotKey(platform::MinuteEventKey, place, result);
    EXPECT_NE(RowOf("SP2BBB").find("SP2BBB    3"), std::string::npos) << RowOf("SP2BBB");
    EXPECT_EQ(result, EditResult::None);

    // Past the age limit the entries leave the table and the window at the minute.
    pc.clock.SetUtcMicros((Noon + 31 * 60) * 1'000'000);
    HandleHotKey(platform::MinuteEventKey, place, result);
    EXPECT_EQ(bandMap.count, 0);
    EXPECT_EQ(RowOf("SP2BBB"), "");
    EXPECT_EQ(RowOf("SP1AAA"), "");
    HideBandMap();
}

TEST_F(BandMapWalkTest, TheMinuteAgesTheEntriesOutWhileTheMapIsWalked) {
    // Before the first key of the walk the clock passes the age limit and its minute turns.
    pc.keyboard.SetBeforeKeyHook([&] {
        pc.clock.SetUtcMicros((Noon + 31 * 60) * 1'000'000);
        platform::NoteMinuteTurn();
    });
    pc.keyboard.Press({KeyEnter});
    EditResult result = EditResult::None;
    BandMapKey(result);
    pc.keyboard.SetBeforeKeyHook(nullptr);
    EXPECT_EQ(bandMap.count, 0);
    EXPECT_EQ(RowOf("SP2BBB"), "");
    // Enter found no entry to tune to.
    EXPECT_TRUE(rig.tunings.empty());
    EXPECT_EQ(result, EditResult::None);
    HideBandMap();
}

// The characters and attributes of the statistics column, cell by cell.
std::vector<std::uint8_t> StatisticsColumnCells() {
    std::vector<std::uint8_t> cells;
    for (int row = 2; row <= 23; ++row) {
        for (int column = 62; column <= 80; ++column) {
            cells.push_back(platform::test::CharacterAt(column, row));
            cells.push_back(platform::test::AttributeAt(column, row));
        }
    }
    return cells;
}

TEST_F(BandMapWalkTest, ClosingTheMapGivesBackTheStatisticsColumnCellForCell) {
    // The statistics clear their blanks in the colour in force (the log window's): the column
    // is drawn and the map closed with the same one.
    platform::SetWindow(1, 4, 60, 22);
    platform::SetTextAttribute(0x2E);
    RefreshStatistics(logTable.newIndex, 1);
    platform::SetWindow(1, 4, 60, 22);
    platform::SetTextAttribute(0x2E);
    platform::GoTo(7, 3);
    const std::vector<std::uint8_t> before = StatisticsColumnCells();

    ShowBandMap();
    EXPECT_NE(StatisticsColumnCells(), before);
    EXPECT_NE(platform::test::RowText(2, 62, 80).find("MAPA 80 m"), std::string::npos);
    // While the map is shown the statistics only tally: the map stays as drawn.
    const std::vector<std::uint8_t> shown = StatisticsColumnCells();
    RefreshStatistics(logTable.newIndex, 1);
    EXPECT_EQ(StatisticsColumnCells(), shown);

    // Closed with Alt-A from the walk: the column as it was, and the output where it was.
    pc.keyboard.Press({ExtendedKey(scan::AltA)});
    EditResult result = EditResult::None;
    BandMapKey(result);
    EXPECT_FALSE(BandMapShown());
    const std::vector<std::uint8_t> after = StatisticsColumnCells();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << "column " << 62 + i / 2 % 19 << " row " << 2 + i / 38
                                       << (i % 2 == 0 ? " character" : " attribute");
    }
    const platform::WindowRect rect = platform::CurrentWindow();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.right, 59);
    EXPECT_EQ(rect.bottom, 21);
    EXPECT_EQ(platform::WhereX(), 7);
    EXPECT_EQ(platform::WhereY(), 3);
    EXPECT_EQ(platform::TextAttribute(), 0x2E);
}

} // namespace
