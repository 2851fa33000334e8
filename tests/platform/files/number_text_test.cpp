/*
 * A table drives ParseInteger: a row pairs a text with the integer it must give, or with nullopt
 * where the text must be refused.
 */
#include <gtest/gtest.h>

#include "platform/files/number_text.h"

using platform::ParseInteger;

TEST(NumberTextTest, ReadsNumbersByTheProgramsRules) {
    struct Row {
        const char* name;
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Blanks may lead but not trail, and the sign stands before the dollar: "-$10" is -16. The
    // last row would fit std::int64_t, so the accepted range is narrower than the result type.
    const Row rows[] = {
        {"plain", "744", 744},
        {"leading blanks", "   12", 12},
        {"plus sign", "+5", 5},
        {"minus sign", "-5", -5},
        {"hexadecimal", "$2E8", 0x2E8},
        {"lower-case hexadecimal", "$ff", 255},
        {"negative hexadecimal", "-$10", -16},
        {"empty", "", std::nullopt},
        {"blanks only", "   ", std::nullopt},
        {"sign only", "-", std::nullopt},
        {"dollar only", "$", std::nullopt},
        {"trailing blank", "12 ", std::nullopt},
        {"two signs", "--1", std::nullopt},
        {"letters", "12a", std::nullopt},
        {"hex digits without dollar", "FF", std::nullopt},
        {"too large", "99999999999", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseInteger(row.text), row.value);
    }
}
