// The spot lines of DX cluster nodes: the real formats taken, everything else refused.
#include <gtest/gtest.h>

#include <string>

#include "bandmap/spot_line.h"

namespace {

// For a refused line call and hz stay unchecked, so those rows carry an empty call and 0.
struct SpotRow {
    const char* name;
    const char* line;
    bool spot;
    const char* call;
    // The kHz of the line times 1000, with up to three decimals giving whole Hz: 3512.345 becomes
    // 3512345, 7025.9 becomes 7025900.
    long long hz;
};

// Lines as DX Spider, AR-Cluster and CC Cluster send them, and lines that look close to
// them and are none.
const SpotRow SpotRows[] = {
    {"dx spider, tenths of kHz", "DX de SP9ABC:     3512.0  SP1XYZ       CQ TEST           1234Z", true, "SP1XYZ", 3512000},
    {"portable call", "DX de SP9ABC-#:   7025.9  SP1XYZ/P     tnx                 0901Z", true, "SP1XYZ/P", 7025900},
    {"2 m with locator", "DX de SP2XX:    144300.0  SQ2ABC       JO94 -> KO02    1802Z JO94", true, "SQ2ABC", 144300000},
    {"whole kHz", "DX de DL1AA:      3700  SP5ZZZ                              1200Z", true, "SP5ZZZ", 3700000},
    {"three decimals", "DX de OK1A:    3512.345  SP1XYZ   1200Z", true, "SP1XYZ", 3512345},
    {"lower-case prefix", "dx de SP9ABC:     3512.0  SP1XYZ  1234Z", true, "SP1XYZ", 3512000},
    {"four decimals", "DX de SP9ABC:  3512.0001  SP1XYZ  1234Z", false, "", 0},
    {"no colon", "DX de SP9ABC     3512.0  SP1XYZ  1234Z", false, "", 0},
    {"blank in the spotter", "DX de SP9 ABC:   3512.0  SP1XYZ  1234Z", false, "", 0},
    {"no frequency", "DX de SP9ABC:     SP1XYZ  CQ", false, "", 0},
    {"letters in the frequency", "DX de SP9ABC:     35x2.0  SP1XYZ  1234Z", false, "", 0},
    {"call without digit", "DX de SP9ABC:     3512.0  TEST  1234Z", false, "", 0},
    {"lower-case call", "DX de SP9ABC:     3512.0  sp1xyz  1234Z", false, "", 0},
    {"call too long", "DX de SP9ABC:     3512.0  SP1XYZABCDEFGHI  1234Z", false, "", 0},
    {"no call", "DX de SP9ABC:     3512.0", false, "", 0},
    {"talk", "SP9ABC de SP9NODE 1234Z dxspider >", false, "", 0},
    {"announcement", "To ALL de SP9ABC: contest tonight", false, "", 0},
    {"WWV", "WWV de VE7CC <18>:   SFI=70, A=5, K=1, No Storms -> No Storms", false, "", 0},
    {"empty", "", false, "", 0},
};

TEST(SpotLineTest, RealFormatsAreTakenAndLookAlikesAreNot) {
    for (const SpotRow& row : SpotRows) {
        SCOPED_TRACE(row.name);
        Spot spot;
        // A wrong verdict ends the whole test, later rows included, because the comparisons below
        // rely on a filled spot.
        ASSERT_EQ(ParseSpotLine(row.line, spot), row.spot);
        if (row.spot) {
            EXPECT_EQ(spot.call.View(), row.call);
            EXPECT_EQ(spot.frequencyHz, row.hz);
        }
    }
}

TEST(SpotLineTest, ALineLongerThanASpotLineIsNoSpot) {
    std::string line = "DX de SP9ABC:     3512.0  SP1XYZ  ";
    // Pads the line to exactly MaxSpotLineLength, the longest that is taken; one more character
    // below tips it over. The subtraction is unsigned, so the start of the line must not be longer
    // than the limit.
    line += std::string(MaxSpotLineLength - line.size(), 'x');
    Spot spot;
    EXPECT_TRUE(ParseSpotLine(line, spot));
    line += 'x';
    EXPECT_FALSE(ParseSpotLine(line, spot));
}

// A slash may stand inside a call but not at either end, and two characters are too few. A hyphen
// is refused here although the spotter of a spot line may have one, as in SP9ABC-#.
TEST(SpotLineTest, CallsOfTheMap) {
    EXPECT_TRUE(IsSpotCall("SP1XYZ"));
    EXPECT_TRUE(IsSpotCall("3Z0ABC/MM"));
    EXPECT_FALSE(IsSpotCall("/SP1XYZ"));
    EXPECT_FALSE(IsSpotCall("SP1XYZ/"));
    EXPECT_FALSE(IsSpotCall("S1"));
    EXPECT_FALSE(IsSpotCall("SP1-XYZ"));
}

} // namespace
