#include <string>

#include <gtest/gtest.h>

#include "core/log_table.h"
#include "core/logging_fixture.h"
#include "scoring/multipliers.h"

using logging_test::Contact;
using logging_test::RecordImage;
using platform::test::ScreenText;

namespace {

// The message line, columns 3 to 60, without trailing blanks.
std::string MessageLine() {
    std::string text = ScreenText(25, 25, 3, 60);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class MultiplierMarkTest : public LoggingTest {
protected:
    // An 80 m contest whose log holds one contact with GD (the county file lists GD and KR),
    // the new line's call SP2XYZ typed and the cursor in its exchange.
    void HfContestAtTheExchange() {
        ExistingContest(RecordImage(Contact(1, "SP1ABC", "GD")));
        Type("SP2XYZ\r\r\r");
    }
};

// Each row one run of the program from its start: the exchange typed after SP2XYZ, and what
// the message line then says.
struct MarkRow {
    const char* name;
    const char* typed;
    const char* message;
};

// While the exchange is typed, the message line says what it would count on the band; after
// Enter it names a new multiplier. An unknown county is logged as before.
TEST_F(MultiplierMarkTest, TheExchangeSaysWhatItCountsBeforeAndAfterEnter) {
    const MarkRow rows[] = {
        {"a county worked on the band", "GD", "  GD juz zaliczony (80m)"},
        {"a county not yet worked", "KR", "  NOWY MNOZNIK: KR (80m)"},
        {"a mobile's county counts by its code", "KR/M", "  NOWY MNOZNIK: KR (80m)"},
        {"a code the county file does not list", "XX", "  UWAGA: XX - nie ma w POWIATY.DAT"},
        {"one letter is no code yet", "K", ""},
        {"a serial number is no county code", "15", ""},
        {"a mark that goes clears its line", "KR\b", ""},
        {"the new county stored", "KR\r", "  QSO: nowy mnoznik KR (80m)"},
        {"a worked county stored says nothing", "GD\r", ""},
        {"an unknown county stored says nothing", "XX\r", ""},
    };
    for (const MarkRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        HfContestAtTheExchange();
        Type(row.typed);
        RunUntilIdle();
        EXPECT_EQ(MessageLine(), row.message);
    }
    // The last row's contact: 1 point, no multiplier, as before.
    EXPECT_EQ(logTable.Record(2).exchange, LenStr<9>("XX"));
    EXPECT_EQ(logTable.Record(2).Points(), 1);
    EXPECT_EQ(multiplierCount, 1);
}

// A duplicate counts nothing, so it is marked nothing.
TEST_F(MultiplierMarkTest, ADuplicateGetsNoMark) {
    ExistingContest(RecordImage(Contact(1, "SP1ABC", "GD")));
    Type("SP1ABC\r\r\rKR");
    RunUntilIdle();
    EXPECT_EQ(MessageLine(), "");
}

// On 2 m the big square of the exchange as scoring pads it, once its locator is valid.
TEST_F(MultiplierMarkTest, On2mTheBigSquareOfTheLocator) {
    const MarkRow rows[] = {
        {"no locator yet", "1JO94C", ""},
        {"a square worked", "1JO94CD", "  JO94 juz zaliczony"},
        {"a new square", "1JO93AA", "  NOWY DUZY KWADRAT: JO93"},
        {"the new square stored", "1JO93AA\r", "  QSO: nowy duzy kwadrat JO93"},
    };
    for (const MarkRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        pc.files.WriteFile("TEST.PAR", ParamFile("UF NADMOR"));
        pc.files.WriteFile(
            "TEST.LOG", RecordImage(Contact(1, "SP1ABC", "001JO94AB", "2  ", "F", "1200", 120)));
        Type("SP2XYZ\r\r\r");
        Type(row.typed);
        RunUntilIdle();
        EXPECT_EQ(MessageLine(), row.message);
    }
}

} // namespace
