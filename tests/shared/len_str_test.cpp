/*
 * Pins down the memory image and the editing rules of LenStr. The tests give texts of small
 * capacity a new value by assignment, by a raw byte copy or by an edit, then compare the
 * characters or, through ImageOf, the raw bytes.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "shared/len_str.h"
#include "support/len_str_printer.h"

namespace {

// Copies the whole object, the length byte and the unused tail included, which comparing two texts
// does not show.
template <std::size_t N> std::string ImageOf(const LenStr<N>& text) {
    return std::string(reinterpret_cast<const char*>(&text), sizeof text);
}

} // namespace

TEST(LenStrTest, IsOneLengthByteFollowedByTheCharacters) {
    LenStr<4> serial = "   7";
    EXPECT_EQ(ImageOf(serial), std::string("\x04   7", 5));
    LenStr<6> date;
    EXPECT_EQ(ImageOf(date), std::string(7, '\0'));
}

TEST(LenStrTest, AssignmentCutsToTheCapacityAndKeepsTheBytesBehind) {
    LenStr<5> text = "ABCDE";
    text = "XY";
    EXPECT_EQ(text, "XY");
    // Only the length and the first two characters are rewritten: 05 ABCDE becomes 02 XYCDE.
    EXPECT_EQ(ImageOf(text), std::string("\x02XYCDE", 6));
    text = "1234567";
    EXPECT_EQ(text, "12345");
    LenStr<3> shorter = LenStr<9>("001JO94AB");
    EXPECT_EQ(shorter, "001");
}

TEST(LenStrTest, ALengthByteAboveTheCapacityIsCutWhenRead) {
    LenStr<3> report;
    // Split in two literals, since "\xFF599" would be read as one long hex escape.
    const char image[] = "\xFF" "599";
    std::memcpy(&report, image, sizeof report);
    EXPECT_EQ(report.Length(), 3U); // readers never look past the capacity
    report.ClampLength();
    EXPECT_EQ(report.length, 3);
    EXPECT_EQ(report, "599");
}

TEST(LenStrTest, InsertDeleteAndAppendStayInsideTheCapacity) {
    struct Row {
        const char* name;
        const char* start;
        void (*edit)(LenStr<4>&);
        const char* result;
    };
    // Positions count from 1. Inserting '4' at 1 makes "45990" of "5990", cut to "4599".
    const Row rows[] = {
        {"insert in front of a full text drops the last", "5990",
         [](LenStr<4>& t) { t.Insert(1, '4'); }, "4599"},
        {"insert behind the text appends", "59", [](LenStr<4>& t) { t.Insert(3, '9'); }, "599"},
        {"insert beyond the text is refused", "59", [](LenStr<4>& t) { t.Insert(4, '9'); }, "59"},
        {"delete in the middle", "SP1A", [](LenStr<4>& t) { t.Delete(2); }, "S1A"},
        {"delete past the end does nothing", "SP", [](LenStr<4>& t) { t.Delete(3); }, "SP"},
        {"delete more than is left", "SP1A", [](LenStr<4>& t) { t.Delete(3, 9); }, "SP"},
        {"append what fits", "SP", [](LenStr<4>& t) { t.Append("1ABC"); }, "SP1A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LenStr<4> text = row.start;
        row.edit(text);
        EXPECT_EQ(text, row.result);
        // Checks the stored byte itself, as Length() would hide one above the capacity.
        EXPECT_LE(text.length, 4);
    }
}
