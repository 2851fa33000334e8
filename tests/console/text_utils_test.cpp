/*
 * Checks the text helpers on values alone, with no screen or fixture behind them. The character
 * helpers are tried at the borders of the Latin alphabet and on empty results. The number
 * formatter runs through a table that covers rounding, padding and the switch between fixed and
 * exponent form.
 */
#include <gtest/gtest.h>

#include "console/text_utils.h"
#include "support/len_str_printer.h"

TEST(TextUtilsTest, RemoveCharDropsEveryOccurrence) {
    const LenStr<12> text = " SP 9 ABC ";
    const LenStr<12> stripped = RemoveChar(text, ' ');
    EXPECT_EQ(stripped, "SP9ABC");
    EXPECT_EQ(RemoveChar(text, 'X'), text);
    // When every character is dropped the result is an empty string, not a blank one.
    EXPECT_EQ(RemoveChar(LenStr<4>("    "), ' '), "");
}

TEST(TextUtilsTest, UpperLatinTurnsOnlyLatinLetters) {
    // The backquote and the brace sit directly before a and after z in ASCII, so they catch a
    // range test that is off by one. Bytes from 0x80 up pass through unchanged.
    EXPECT_EQ(UpperLatin(LenStr<20>("sp9abc/p \x82\xA4z{`")), "SP9ABC/P \x82\xA4Z{`");
    EXPECT_EQ(UpperLatinChar('q'), 'Q');
    EXPECT_EQ(UpperLatinChar('Q'), 'Q');
    EXPECT_EQ(UpperLatinChar('\x87'), '\x87');
}

TEST(TextUtilsTest, HotKeyIndexIsOneBasedAfterUpperCasing) {
    EXPECT_EQ(HotKeyIndex("123456", '3'), 3);
    // The typed key is upper-cased before the search, so b finds B at position 2. Zero is free to
    // mean "not found" because positions start at 1.
    EXPECT_EQ(HotKeyIndex("ABCD", 'b'), 2);
    EXPECT_EQ(HotKeyIndex("ABCD", 'D'), 4);
    EXPECT_EQ(HotKeyIndex("ABCD", 'x'), 0);
    EXPECT_EQ(HotKeyIndex("abcd", 'a'), 0); // the hot keys themselves are not upper-cased
    EXPECT_EQ(HotKeyIndex("", 'a'), 0);
}

TEST(TextUtilsTest, RealToTextFormatsLikeStr) {
    struct Case {
        const char* name;
        double value;
        // A minimum: shorter text is padded with blanks on the left, and longer text is kept
        // whole.
        int width;
        // In these rows a count above zero that is not less than the width selects the exponent
        // form. The row with both at 0 stays fixed.
        int decimals;
        const char* text;
    };
    // In the exponent rows the width sets the mantissa's decimals: sign, digit, point and a
    // four-character exponent take 7, so width 12 leaves 5. The result is held between 1 and 10,
    // which is why width 20 pads with blanks and width 4 overflows to 8 characters.
    const Case cases[] = {
        {"free kB",                            524288.0,    8,  0,  "  524288"            },
        {"rounded down",                       1234.4,      8,  0,  "    1234"            },
        {"a half rounds away from zero",       2.5,         8,  0,  "       3"            },
        {"negative half",                      -2.5,        8,  0,  "      -3"            },
        {"zero",                               0.0,         8,  0,  "       0"            },
        {"wider than the width",               123456789.0, 8,  0,  "123456789"           },
        {"no width",                           42.0,        0,  0,  "42"                  },
        {"fixed",                              3.14159,     8,  2,  "    3.14"            },
        {"fixed rounded up",                   2.71828,     8,  3,  "   2.718"            },
        {"exact half rounds up",               0.125,       6,  2,  "  0.13"              },
        {"the stored value decides",           2.675,       6,  2,  "  2.67"              }, // 2.67499999...
        {"carry into a new digit",             9.999,       6,  2,  " 10.00"              },
        {"negative fixed",                     -0.5,        6,  1,  "  -0.5"              },
        {"exponent form in 17",                1.0,         17, 17, " 1.0000000000E+00"   },
        {"exponent form negative",             -12345.678,  12, 12, "-1.23457E+04"        },
        {"exponent of zero",                   0.0,         10, 10, " 0.000E+00"          },
        {"mantissa carry raises the exponent", 9.99999,     8,  8,  " 1.0E+01"            },
        {"negative exponent",                  0.00001,     9,  9,  " 1.00E-05"           },
        {"three exponent digits",              1e100,       9,  9,  " 1.00E+100"          },
        {"at most ten decimals, then blanks",  1.0,         20, 20, "    1.0000000000E+00"},
        {"at least one decimal",               1.5,         4,  5,  " 1.5E+00"            },
    };
    for (const Case& c : cases) {
        // EXPECT_EQ carries on after a mismatch, so the row's name is needed to tell which one
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RealToText(c.value, c.width, c.decimals), c.text);
    }
}
