// The 2 m line under the log: the distance and bearing of the line's locator and the
// rotator's position, and Alt-R's turn.
#include <gtest/gtest.h>

#include <string>

#include "antenna/antenna_line.h"
#include "console/platform/test/screen_reader.h"
#include "core/program_state.h"
#include "platform/net/rotator.h"
#include "scoring/scoring_fixture.h"

namespace {

// The test writes reading_ directly, and Latest gives it back. TurnTo only records the azimuth in
// turns, each followed by a space, so one string shows both how many turns were asked for and
// where to.
class FakeRotator final : public platform::net::Rotator {
public:
    bool TakeChange(platform::net::RotatorReading& reading) override {
        reading = reading_;
        // Reports no change even though the reading is filled in; the tests draw the line
        // themselves.
        return false;
    }
    platform::net::RotatorReading Latest() override { return reading_; }
    void TurnTo(int azimuthDegrees) override { turns += std::to_string(azimuthDegrees) + " "; }

    platform::net::RotatorReading reading_;
    std::string turns;
};

// Puts the log on band 3, the 2 m band, with the station's own locator set: the distances and
// bearings expected below are counted from JO90AA.
class AntennaLineTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        programState.currentBand = 3;
        SetOwnLocator("JO90AA");
    }
    void TearDown() override {
        // The rotator is a member of the fixture, so it is uninstalled before the fixture is
        // destroyed and the pointer would dangle.
        platform::net::InstallRotator(nullptr);
        ScoringTest::TearDown();
    }
    FakeRotator rotator;
};

// The locator is found with a padded serial, a short one or none before it. An incomplete or
// lower-case locator gives an empty line, not an error. \xF8 is the degree sign in the screen's
// character set.
TEST_F(AntennaLineTest, TheLocatorTypedOrStoredGivesDistanceAndBearing) {
    struct Row {
        const char* name;
        const char* exchange;
        const char* text;
    } rows[] = {
        {"stored, padded", "001KO02MJ", " 337 km  37\xF8 "},
        {"typed with a short serial", "1KO02MJ", " 337 km  37\xF8 "},
        {"the locator alone", "JO80AA", " 143 km 271\xF8 "},
        {"not yet a locator", "1KO02M", ""},
        {"lower case is none", "1ko02mj", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NewLine("2  ", "SP2XYZ", row.exchange, "C");
        EXPECT_EQ(AntennaLineText().View(), row.text);
    }
    // The same complete locator gives nothing once the band is not 2 m.
    programState.currentBand = 1;
    NewLine("80 ", "SP2XYZ", "001KO02MJ", "C");
    EXPECT_EQ(AntennaLineText().View(), "");
}

// Goes through three states in order: a silent rotator, one that answers, and one that answers
// while the line has no locator. The turns add up over the whole test.
TEST_F(AntennaLineTest, TheRotatorsPositionAndItsTurn) {
    platform::net::InstallRotator(&rotator);
    NewLine("2  ", "SP2XYZ", "1KO02MJ", "C");
    EXPECT_EQ(AntennaLineText().View(), " 337 km  37\xF8 ANT ? ");
    TurnAntennaKey();
    EXPECT_EQ(rotator.turns, ""); // a rotator that does not answer is not asked
    EXPECT_NE(platform::test::RowText(25).find("ROTATOR: nie odpowiada"), std::string::npos);

    rotator.reading_.answering = true;
    rotator.reading_.azimuthDegrees = 5;
    EXPECT_EQ(AntennaLineText().View(), " 337 km  37\xF8 ANT   5\xF8 ");
    TurnAntennaKey();
    // Alt-R sends the bearing shown for the locator, 37, not the rotator's present 5.
    EXPECT_EQ(rotator.turns, "37 ");

    NewLine("2  ", "SP2XYZ", "", "C");
    EXPECT_EQ(AntennaLineText().View(), " ANT   5\xF8 ");
    TurnAntennaKey();
    // Still the one turn from before: without a locator the key only gives the message.
    EXPECT_EQ(rotator.turns, "37 ");
    EXPECT_NE(platform::test::RowText(25).find("ROTATOR: brak lokatora w linii"), std::string::npos);
}

TEST_F(AntennaLineTest, TheLineIsDrawnOnTheFramesBottomRow) {
    platform::net::InstallRotator(&rotator);
    rotator.reading_.answering = true;
    rotator.reading_.azimuthDegrees = 180;
    NewLine("2  ", "SP2XYZ", "1KO02MJ", "C");
    DrawAntennaLine(true);
    // Columns 25 to 60 are 36 cells: 14 of the frame's line, then 22 of text from column 39. The
    // attributes are checked at column 40, inside the text, and at column 25, on the frame.
    const std::string row = platform::test::RowText(20, 25, 60);
    EXPECT_EQ(row, "══════════════ 337 km  37° ANT 180° ") << row;
    EXPECT_EQ(platform::test::AttributeAt(40, 20), 11);
    EXPECT_EQ(platform::test::AttributeAt(25, 20), 7);
}

} // namespace
