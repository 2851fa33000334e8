/*
 * Loads small files of calls into the program's one master list and checks what the list then
 * answers: whether it holds a call, which calls contain a text and which lie one character away.
 * The list is shared program state, so the fixture empties it before and after each of its tests.
 * A refused load leaves its reason in the fixture's buffer. The near lookup is checked twice,
 * against written answers and against the plain pair rule run over every held call.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process/reason.h"
#include "scoring/master_calls.h"
#include "support/platform_fixture.h"

namespace {

class MasterCallsTest : public PlatformTest {
protected:
    void SetUp() override { ResetMasterCalls(); }
    void TearDown() override { ResetMasterCalls(); }

    bool Load(const std::string& bytes) {
        pc.files.WriteFile("MASTER.SCP", bytes);
        return LoadFile("MASTER.SCP");
    }
    bool LoadFile(std::string_view name) { return LoadMasterCalls(name, reason_, sizeof reason_); }
    std::string Reason() const { return reason_; }

    // The array holds 20 views, so max must not exceed 20. The views are copied into strings,
    // which makes the result independent of the storage they point into.
    static std::vector<std::string> Containing(std::string_view text, std::size_t max = 20) {
        std::string_view out[20];
        const std::size_t n = MasterCallsContaining(text, out, max);
        return {out, out + n};
    }
    static std::vector<std::string> Near(std::string_view text, std::size_t max = 20) {
        std::string_view out[20];
        const std::size_t n = MasterCallsNear(text, out, max);
        return {out, out + n};
    }
    // The call goes over as pointer and length, so it needs no terminating zero.
    static bool Know(std::string_view call) { return MasterCallsKnow(call.data(), call.size()); }

private:
    char reason_[platform::ReasonSize] = {};
};

using Calls = std::vector<std::string>;

TEST_F(MasterCallsTest, AFileOfCallsIsHeldSortedEachOnce) {
    ASSERT_TRUE(Load("# Super check partial\r\n# another comment\r\nSP9XYZ\r\n  dl1abc \r\n\r\n"
                     "SP1ABC\nSP9XYZ\r\nOH2/SP1ABC\r\nSP1ABC/P\r\n"))
        << Reason();
    // Six lines hold calls, but SP9XYZ stands there twice, which leaves five. The comments, the
    // empty line and the single bare line feed add nothing.
    EXPECT_EQ(MasterCallCount(), 5U);
    EXPECT_TRUE(Know("DL1ABC")) << "blanks around a call and its letter case do not count";
    EXPECT_TRUE(Know("SP1ABC"));
    EXPECT_TRUE(Know("OH2/SP1ABC"));
    // Only a whole call is known: neither a beginning of SP1ABC nor a longer text that starts with
    // it.
    EXPECT_FALSE(Know("SP1AB"));
    EXPECT_FALSE(Know("SP1ABCD"));
    EXPECT_FALSE(Know(""));
    // The text may stand anywhere in a call. The order is that of the calls, not of where the
    // match lies, so OH2/SP1ABC comes first.
    EXPECT_EQ(Containing("SP1"), (Calls{"OH2/SP1ABC", "SP1ABC", "SP1ABC/P"}));
    EXPECT_EQ(Containing("ABC"), (Calls{"DL1ABC", "OH2/SP1ABC", "SP1ABC", "SP1ABC/P"}));
    EXPECT_EQ(Containing("ABC", 2), (Calls{"DL1ABC", "OH2/SP1ABC"})) << "at most max";
    EXPECT_EQ(Containing("Q"), Calls{});
    EXPECT_EQ(Containing("C\nS"), Calls{}) << "a match never spans two calls";
}

TEST_F(MasterCallsTest, AFileThatIsNotThereOrNotOfCallsHoldsNothing) {
    struct Row {
        const char* name;
        const char* bytes; // nullptr: no file
        const char* reason;
    } rows[] = {
        {"no file", nullptr, "brak pliku"},
        {"a line of other characters", "SP1ABC\r\nSP2XYZ\r\nSP-3\r\n", "linia 3 to nie znak"},
        {"a call too long for the field", "SP1ABC\r\nSP1ABCDEFGHIJKL\r\n", "linia 2 to nie znak"},
        {"a binary file", "SP1ABC\r\n\x01\x02\xff\r\n", "linia 2 to nie znak"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A good file goes in first, so that a count of 0 afterwards shows the failed load emptied
        // the list. SP1ABC also opens the bad files, so its absence shows that lines read before
        // the bad one are dropped as well.
        ASSERT_TRUE(Load("SP1ABC\r\n"));
        EXPECT_FALSE(row.bytes != nullptr ? Load(row.bytes) : LoadFile("NONE.SCP"));
        // Lines are counted from 1: SP-3 is the third line, hence "linia 3".
        EXPECT_EQ(Reason(), row.reason);
        EXPECT_EQ(MasterCallCount(), 0U) << "the calls of the file before are gone too";
        EXPECT_FALSE(Know("SP1ABC"));
    }
}

TEST(MasterCallsRule, OneCharacterApartIsOneMoreOneLessOrOneChanged) {
    struct Row {
        const char* a;
        const char* b;
        bool apart;
    } rows[] = {
        {"SP1ABC", "SP1ABD", true},  {"SP1ABC", "SP1AB", true},   {"SP1ABC", "SP1ABCD", true},
        {"SP1ABC", "XSP1ABC", true}, {"SP1ABC", "SP1XBC", true},  {"SP1ABC", "S1ABC", true},
        {"SP1ABC", "SP1ABC", false}, {"SP1ABC", "SP1BAC", false}, {"SP1ABC", "SP1A", false},
        {"SP1ABC", "DL1ABD", false}, {"A", "", true},             {"", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        EXPECT_EQ(OneCharacterApart(row.a, row.b), row.apart);
        // The rule must not depend on the order of its arguments: a character more on one side is
        // a character less on the other. Two letters swapped, as in SP1BAC, are two changes and do
        // not count.
        EXPECT_EQ(OneCharacterApart(row.b, row.a), row.apart);
    }
}

TEST_F(MasterCallsTest, TheCallsOneCharacterAwayInAlphabeticalOrder) {
    ASSERT_TRUE(Load("SP1ABD\r\nSP1AB\r\nSP1ABCD\r\nSP2ABC\r\nSP1ABC\r\nDL1ABD\r\nSP1BAC\r\n"));
    // SP1ABC itself is held but is no neighbour of itself. SP1BAC and DL1ABD differ in more than
    // one place.
    EXPECT_EQ(Near("SP1ABC"), (Calls{"SP1AB", "SP1ABCD", "SP1ABD", "SP2ABC"}));
    EXPECT_EQ(Near("SP1ABC", 2), (Calls{"SP1AB", "SP1ABCD"}));
    EXPECT_EQ(Near("Q"), Calls{});
}

// The lookup by edits at the first two places and the stretch of the same two first
// characters finds what comparing the text with every call finds.
TEST_F(MasterCallsTest, TheNearCallsAreThoseOfTheRuleOverEveryCall) {
    // Many of these differ from SP1ABC at the first or second character, and others are only one
    // to three characters long, where an edit at the front changes most of the call. There are 19,
    // so the limit of 20 never cuts an answer.
    const Calls held = {"SP1ABC", "SP1ABD", "SP1AB", "SP1ABCD", "XP1ABC", "S1ABC", "SSP1ABC",
                        "P1ABC",  "SQ1ABC", "SP",    "S",       "SPX",   "XSP", "P",
                        "SP1",    "S/1ABC", "SP2",   "QSP1ABC", "SXP1ABC"};
    std::string file;
    for (const std::string& call : held) {
        file += call + "\r\n";
    }
    ASSERT_TRUE(Load(file));
    // Sorting first makes the expected calls come out in the order the lookup returns them. For SP
    // that is P, S, SP1, SP2, SPX, XSP.
    Calls sorted = held;
    std::sort(sorted.begin(), sorted.end());
    for (const char* text : {"SP1ABC", "SP", "S", "P1ABC", "SP1", "XSP", "SP1ABCD", "Q"}) {
        SCOPED_TRACE(text);
        Calls expected;
        for (const std::string& call : sorted) {
            if (OneCharacterApart(text, call)) {
                expected.push_back(call);
            }
        }
        EXPECT_EQ(Near(text), expected);
    }
}

} // namespace
