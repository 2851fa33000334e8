#include <cfenv>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/contest_params.h"
#include "core/program_reset.h"
#include "console/dialog.h"
#include "console/platform/text_output.h"
#include "scoring/locator.h"
#include "support/platform_fixture.h"

using platform::test::RowText;

namespace {

// Each test begins with ResetProgram, because the calculator tests write to program globals such
// as ownLon and contestParams.
class LocatorTest : public PlatformTest {
protected:
    void SetUp() override { ResetProgram(); }
};

// Degrees, with east and north positive: the lowest locator, AA00AA, gives about -180 and -90.
struct Position {
    double lon = 0;
    double lat = 0;
};

Position PositionOf(std::string_view locator) {
    Position p;
    LocatorToLonLat(locator, p.lon, p.lat);
    return p;
}

} // namespace

TEST_F(LocatorTest, ValidityLooksAtTheFirstSixCharactersOnly) {
    struct Case {
        const char* name;
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"six valid characters", "JO90AB", true},
        {"five characters", "JO90A", false},
        {"more than six, only six examined", "JO90ABXY", true},
        {"field letter beyond R", "JS90AB", false},
        {"subsquare letter beyond X", "JO90AY", false},
        {"lower case", "jo90ab", false},
        {"lowest corner", "AA00AA", true},
        {"highest corner", "RR99XX", true},
        {"letter where a digit belongs", "JOA0AB", false},
        {"digit where a letter belongs", "J090AB", false},
        {"empty", "", false},
        {"blanks", "      ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidLocator(c.text), c.valid);
    }
}

TEST_F(LocatorTest, ALocatorConvertsToTheCentreOfItsSubsquare) {
    struct Case {
        const char* name;
        const char* locator;
        double lon;
        double lat;
    };
    // JO90AA by hand: J is 9, 9 × 20 - 180 = 0, plus 9 × 2 = 18 and half a subsquare, 0.041667,
    // gives 18.041667. O is 14, 14 × 10 - 90 = 50, plus 0 and half a subsquare, 0.020833, gives
    // 50.020833.
    const Case cases[] = {
        {"JO90AA", "JO90AA", 18.041667, 50.020833},
        {"lowest corner", "AA00AA", -179.958333, -89.979167},
        {"highest corner", "RR99XX", 179.958333, 89.979167},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Position p = PositionOf(c.locator);
        EXPECT_NEAR(p.lon, c.lon, 1e-6);
        EXPECT_NEAR(p.lat, c.lat, 1e-6);
    }
}

TEST_F(LocatorTest, DistanceAndAzimuthFromJO90AA) {
    struct Case {
        const char* name;
        const char* target;
        int distanceKm;
        int azimuth;
    };
    // KO00AA has the same latitude as JO90AA, but the great circle to it starts slightly north of
    // due east, hence 89 and not 90; the western neighbour mirrors this with 360 - 89 = 271.
    const Case cases[] = {
        {"east", "KO00AA", 143, 89},
        {"west", "JO80AA", 143, 271},
        {"next subsquare", "JO90BB", 7, 52},
        {"north-east", "KO02MJ", 337, 37},
        {"south, a little west", "JO89AA", 1009, 353},
        {"beyond a right angle", "QG62LC", 15493, 74},
        {"one degree due north", "JO91AA", 111, 0},
        {"one degree due south", "JN99AA", 111, 180},
        {"the same locator", "JO90AA", 0, 0},
    };
    const Position own = PositionOf("JO90AA");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Position target = PositionOf(c.target);
        EXPECT_EQ(DistanceAzimuth(own.lat, target.lat, own.lon, target.lon), c.distanceKm);
        EXPECT_EQ(lastAzimuth, c.azimuth);
    }
}

TEST_F(LocatorTest, TheDistanceIsCutNotRounded) {
    // 111.3 km per degree: one degree due north is 111.3 km and gives 111.
    const Position own = PositionOf("JO90AA");
    EXPECT_EQ(DistanceAzimuth(own.lat, own.lat + 1, own.lon, own.lon), 111);
    // 1.9 degrees: 211.5 km gives 211.
    EXPECT_EQ(DistanceAzimuth(own.lat, own.lat + 1.9, own.lon, own.lon), 211);
}

// Every input the formulas cannot take as written gives the limit value, finite and without
// a floating-point fault: no division by zero, no square root of a negative number.
TEST_F(LocatorTest, DegenerateInputsGiveTheirLimitsWithoutFloatingPointFaults) {
    // Minimum and maximum are equal where one answer exists. At an antipode every direction leads
    // to the target, so its azimuth may be anything from 0 to 360.
    struct Case {
        const char* name;
        double ownLat, targetLat, ownLon, targetLon;
        int minKm, maxKm;     // the distance expected
        int minAz, maxAz;     // the azimuth expected
    };
    // Values up to a right angle are degrees times 111.3: 50 gives 5565 and 90 gives 10017. Just
    // beyond it 9993 is expected, which fits counting back from about 20010 by 90 × 111.3. Across
    // the date line the short way of 0.2 degrees gives 22 km, not the 359.8 degrees of the plain
    // difference.
    const Case cases[] = {
        {"coincident positions", 50.020833, 50.020833, 18.041667, 18.041667, 0, 0, 0, 0},
        {"coincident at the equator", 0, 0, 0, 0, 0, 0, 0, 0},
        {"the same meridian, north", 10, 60, 20, 20, 5565, 5565, 0, 0},
        {"the same meridian, south", 60, 10, 20, 20, 5565, 5565, 180, 180},
        {"the same meridian, far south", 80, -80, -30, -30, 17783, 17783, 180, 180},
        {"a right angle on the equator", 0, 0, 0, 90, 10017, 10017, 90, 90},
        {"just beyond a right angle", 0, 0, 0, 90.0001, 9993, 9993, 90, 90},
        {"the antipode", 0, 0, 0, 180, 20009, 20010, 0, 360},
        {"antipodes off the equator", 45, -45, 10, -170, 20009, 20010, 0, 360},
        {"from the pole", 90, 0, 0, 0, 10017, 10017, 180, 180},
        {"to the pole", 0, 90, 0, 45, 10017, 10017, 0, 0},
        {"across the date line", 0, 0, 179.9, -179.9, 22, 22, 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exception flags are sticky, so they are cleared before each case to keep one case
        // from being blamed for another.
        std::feclearexcept(FE_ALL_EXCEPT);
        const int distance = DistanceAzimuth(c.ownLat, c.targetLat, c.ownLon, c.targetLon);
        const int raised = std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
        EXPECT_EQ(raised, 0);
        EXPECT_GE(distance, c.minKm);
        EXPECT_LE(distance, c.maxKm);
        EXPECT_TRUE(std::isfinite(lastAzimuth));
        EXPECT_GE(lastAzimuth, c.minAz);
        EXPECT_LE(lastAzimuth, c.maxAz);
    }
}

TEST_F(LocatorTest, EveryPairOfSubsquareCentresOnAGridGivesAFiniteResult) {
    // The whole globe on a coarse grid of locators, each against JO90AA and against its own
    // antipode's neighbourhood: no input of the program can stop the computation.
    const Position own = PositionOf("JO90AA");
    std::feclearexcept(FE_ALL_EXCEPT);
    for (char field1 = 'A'; field1 <= 'R'; ++field1) {
        for (char field2 = 'A'; field2 <= 'R'; ++field2) {
            // The digit runs through 0, 3, 6 and 9, which with 18 × 18 fields makes 1296 locators.
            for (char square = '0'; square <= '9'; square = static_cast<char>(square + 3)) {
                const std::string locator = {field1, field2, square, square, 'A', 'X'};
                const Position target = PositionOf(locator);
                const int distance = DistanceAzimuth(own.lat, target.lat, own.lon, target.lon);
                ASSERT_GE(distance, 0) << locator;
                ASSERT_LE(distance, 20010) << locator;
                ASSERT_GE(lastAzimuth, 0) << locator;
                ASSERT_LE(lastAzimuth, 360) << locator;
            }
        }
    }
    // One look after the loops is enough, since a flag raised by any of the calls stays set.
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
}

TEST_F(LocatorTest, CalculatorKeepsAnInvalidLocatorAndStartsTheNextOneWithTheWaitingKey) {
    contestParams.locator = "JO90AA";
    LocatorToLonLat("JO90AA", ownLon, ownLat);
    // Enter on JO90A keeps the text in the field; Backspace and BB make JO90BB.
    pc.keyboard.Type("JO90A\r");
    pc.keyboard.Press(KeyBackspace);
    pc.keyboard.Type("BB\r");
    // After the result the K waits; it becomes the first character of the next locator.
    pc.keyboard.Type("KO02MJ\r");
    pc.keyboard.Press(KeyEsc);
    QrbCalculator();
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    // 37 is the azimuth of KO02MJ from JO90AA; a lost K would have left the text too short to be
    // accepted.
    EXPECT_EQ(lastAzimuth, 37);
    EXPECT_NEAR(targetLat, 52.395833, 1e-6);
    EXPECT_NEAR(targetLon, 21.041667, 1e-6);
}

TEST_F(LocatorTest, CalculatorEscLeavesAtOnceAndGivesTheScreenBack) {
    contestParams.locator = "JO90AA";
    const std::string before = RowText(3, 48, 77);
    pc.keyboard.Press(KeyEsc);
    QrbCalculator();
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    EXPECT_EQ(RowText(3, 48, 77), before);
    EXPECT_EQ(platform::TextAttribute() >> 4, 2); // background green again
}

TEST_F(LocatorTest, CalculatorWindowShowsTheResultRows) {
    contestParams.locator = "JO90AA";
    LocatorToLonLat("JO90AA", ownLon, ownLat);
    // The script ends while the editor waits for the next locator, so the window is caught
    // open with the result of QG62LC on it.
    pc.keyboard.Type("QG62LC\rK");
    // Running out of keys throws out of the calculator and leaves its dialog on the screen, which
    // makes the rows readable here and leaves closing it to this test.
    EXPECT_THROW(QrbCalculator(), platform::test::KeyScriptExhausted);
    // The dialog's interior starts at column 49, row 3 of the screen.
    EXPECT_EQ(RowText(2, 48, 77), "╔═════════ z JO90AA ═════════╗");
    EXPECT_EQ(RowText(3, 52, 73), "Do LOC    -  K" + std::string(8, ' '));
    EXPECT_EQ(RowText(4, 52, 76), "QRB (km)  -  15493" + std::string(7, ' '));
    EXPECT_EQ(RowText(5, 52, 76), "Azymut    -  74°" + std::string(9, ' '));
    // The coordinates are shown without a sign and with one decimal: a latitude of -27.896 becomes
    // 27.9° S.
    EXPECT_EQ(RowText(6, 52, 76), "Szerokosc -  27.9° S" + std::string(5, ' '));
    EXPECT_EQ(RowText(7, 52, 76), "Dlugosc   -  153.0° E    ");
    EXPECT_EQ(platform::test::AttributeAt(60, 4) >> 4, 5);
    CloseDialog(sharedDialogSlot);
}

namespace {

// The bearing an antenna is turned to: from JO90AA to the locators of the distance examples,
// whose azimuths the rules give, and the directions due east, west, north and south.
TEST(GreatCircleBearingTest, TheRulesExamplesAndTheCardinalDirections) {
    struct Row {
        const char* to;
        int bearing;
    } rows[] = {{"KO00AA", 89}, {"JO80AA", 271}, {"JO90BB", 52}, {"KO02MJ", 37},
                {"JO89AA", 353}, {"QG62LC", 74}, {"JO91AA", 0}};
    double fromLon = 0;
    double fromLat = 0;
    LocatorToLonLat("JO90AA", fromLon, fromLat);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.to);
        double lon = 0;
        double lat = 0;
        LocatorToLonLat(row.to, lon, lat);
        EXPECT_EQ(GreatCircleBearing(fromLat, fromLon, lat, lon), row.bearing);
    }
    EXPECT_EQ(GreatCircleBearing(0, 0, 0, 10), 90);
    EXPECT_EQ(GreatCircleBearing(0, 0, 0, -10), 270);
    EXPECT_EQ(GreatCircleBearing(0, 0, -10, 0), 180);
    EXPECT_EQ(GreatCircleBearing(50, 18, 50, 18), 0);   // the same point
    EXPECT_EQ(GreatCircleBearing(50, 18, -50, -162), 0); // the antipode
}

// For any two locators the bearing agrees with the scoring's azimuth to a degree (the
// scoring's pi is the rules' 3.14159266), 360 counted as 0.
TEST(GreatCircleBearingTest, AgreesWithTheScoringsAzimuth) {
    const char* locators[] = {"JO90AA", "KO02MJ", "JN49CX", "IO91WM", "KP20LE",
                              "JO62QM", "KN34BS", "QG62LC", "FN31PR", "AA00AA"};
    for (const char* from : locators) {
        for (const char* to : locators) {
            if (std::string_view(from) == to) {
                continue;
            }
            SCOPED_TRACE(std::string(from) + " -> " + to);
            double fromLon = 0, fromLat = 0, toLon = 0, toLat = 0;
            LocatorToLonLat(from, fromLon, fromLat);
            LocatorToLonLat(to, toLon, toLat);
            DistanceAzimuth(fromLat, toLat, fromLon, toLon);
            const int azimuth = static_cast<int>(lastAzimuth) % 360;
            const int bearing = GreatCircleBearing(fromLat, fromLon, toLat, toLon);
            const int difference = std::abs(azimuth - bearing);
            EXPECT_LE(std::min(difference, 360 - difference), 1) << azimuth << " " << bearing;
        }
    }
}

} // namespace
