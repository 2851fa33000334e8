/*
 * Checks the list of logged calls shown below the log window while a call is being typed. One test
 * types keys into the call field and compares the lower area once Enter has ended the editing. The
 * other two build a log and call ShowPrefixMatches directly, to pin down the layout, the limit and
 * which lines are left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "scoring/call_database.h"

using platform::test::AttributeAt;
using platform::test::ScreenText;

namespace {

// The lower area (columns 1 to 61, rows 21 to 25), without the empty rows at its end.
std::string LowerArea() {
    std::string text = ScreenText(21, 25, 1, 61);
    // On an area of nothing but newlines the search returns npos; adding 1 wraps it to 0, so the
    // whole text is erased and the result is "".
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}

void WriteInLowerArea(std::string_view text) {
    platform::SetWindow(1, 21, 61, 25);
    platform::ClearWindow();
    platform::WriteText(text);
    // The log window has to be selected again, or the call field would start with the lower area
    // as its window.
    SelectLogWindow();
}

} // namespace

class PrefixCheckTest : public EditorTest {
protected:
    // LogOf sets the number of records first; their calls are then overwritten. Records count from
    // 1, so calls[0] goes to record 1.
    static void Logged(const std::vector<std::string>& calls) {
        LogOf(static_cast<std::uint16_t>(calls.size()));
        for (std::size_t i = 0; i < calls.size(); ++i) {
            logTable.Record(static_cast<unsigned>(i + 1)).call = calls[i];
        }
    }
};

TEST_F(PrefixCheckTest, TheCallFieldListsLoggedCallsBeginningWithTheTypedText) {
    struct Row {
        const char* name;
        bool option;
        std::vector<std::string> logged;
        std::vector<KeyCode> keys;
        const char* lowerArea;
    };
    // DL1SP1 contains SP1 but does not begin with it, so it would show up if the check searched
    // inside calls.
    const std::vector<std::string> calls = {"SP1ABC", "SP2ABC", "SP1XYZ", "DL1SP1"};
    const Row rows[] = {
        {"SP1 lists SP1ABC and SP1XYZ", true, calls, {'S', 'P', '1'}, "  SP1ABC\n  SP1XYZ"},
        {"SP runs no check: the area keeps what it showed", true, calls, {'S', 'P'}, "KEEP"},
        {"the check runs after every change", true, calls, {'S', 'P', '1', 'X'}, "  SP1XYZ"},
        {"Backspace changes the text and checks again",
         true,
         calls,
         {'S', 'P', '1', 'X', KeyBackspace},
         "  SP1ABC\n  SP1XYZ"},
        {"a text nothing begins with clears the area", true, calls, {'S', 'P', '9'}, ""},
        {"with the option off nothing runs", false, calls, {'S', 'P', '1'}, "KEEP"},
        {"with an empty log nothing runs", true, {}, {'S', 'P', '1'}, "KEEP"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetProgram();
        programState.contestName = "TEST";
        AllocateLog();
        SelectLogWindow();
        Logged(row.logged);
        programState.partialCheck = row.option;
        // "KEEP" tells a check that never ran from one that found nothing: the first leaves the
        // word standing, the second empties the area.
        WriteInLowerArea("KEEP");
        for (KeyCode key : row.keys) {
            Keys({key});
        }
        Keys({KeyEnter});
        EXPECT_EQ(Call(), EditResult::Enter);
        EXPECT_EQ(LowerArea(), row.lowerArea);
        // The typing goes on in the call field of the log window.
        EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    }
}

// The 23 records are three more than the 4 x 5 places, so SP1A21 to SP1A23 are dropped. Calls run
// down a column before the next one starts, 14 cells to the right.
TEST_F(PrefixCheckTest, AtMostFourColumnsOfFiveCalls) {
    LogOf(23); // SP1A01 .. SP1A23
    ShowPrefixMatches("SP1");
    EXPECT_EQ(LowerArea(), "  SP1A01        SP1A06        SP1A11        SP1A16\n"
                           "  SP1A02        SP1A07        SP1A12        SP1A17\n"
                           "  SP1A03        SP1A08        SP1A13        SP1A18\n"
                           "  SP1A04        SP1A09        SP1A14        SP1A19\n"
                           "  SP1A05        SP1A10        SP1A15        SP1A20");
    // White on blue.
    EXPECT_EQ(AttributeAt(3, 21), 0x1F);
    // The last corner lies beyond the text of the fourth column, so the colour must cover the area
    // and not just the calls.
    EXPECT_EQ(AttributeAt(61, 25), 0x1F);
}

TEST_F(PrefixCheckTest, TheLineBeingEditedIsNotListedButEveryOtherRepeatIs) {
    Logged({"SP1ABC", "SP1ABC", "SP1XYZ", "SP1ABC"});
    GoToLine(3);
    platform::GoTo(20, 3);
    ShowPrefixMatches("SP1");
    EXPECT_EQ(LowerArea(), "  SP1ABC\n  SP1ABC\n  SP1ABC");
    // Back in the log window with the cursor where it stood, white on green.
    EXPECT_EQ(platform::CurrentWindow(), (platform::WindowRect{1, 8, 59, 18}));
    EXPECT_EQ(platform::WhereX(), 20);
    EXPECT_EQ(platform::WhereY(), 3);
    EXPECT_EQ(platform::TextAttribute(), 0x2F);
}
