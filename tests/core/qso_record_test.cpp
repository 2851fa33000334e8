/*
 * Pins the band codes 1 to 3 and the mode texts that belong to the stored letters.
 */
#include <gtest/gtest.h>

#include "core/qso_record.h"

TEST(QsoRecordTest, BandAndModeTexts) {
    EXPECT_EQ(BandCodeOf("80 "), 1);
    EXPECT_EQ(BandCodeOf("40 "), 2);
    EXPECT_EQ(BandCodeOf("2  "), 3);
    // The padding blank is part of the band text, so "80" alone is unknown.
    EXPECT_EQ(BandCodeOf("80"), 0);
    EXPECT_EQ(BandCodeOf("20 "), 0);
    EXPECT_EQ(BandCodeOf(""), 0);

    struct Case {
        const char* letter;
        const char* text;
    };
    const Case cases[] = {{"S", "SSB"}, {"C", "CW "}, {"F", "FM "}, {"X", "old"}, {"", "old"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        // Preset so that an unknown letter can be seen to leave the text alone.
        LenStr<3> text = "old";
        ModeTextOf(c.letter, text);
        EXPECT_EQ(text, c.text);
    }
}
