#include <string>

#include <gtest/gtest.h>

#include "core/logging_fixture.h"
#include "keyer/morse_engine.h"

using logging_test::Contact;
using logging_test::Ext;
using logging_test::RecordImage;

namespace {

// The parameter file's messages are MSG1 .. MSG10; no tick runs, so the queue keeps what the
// keys put into it.
class EnterSendsTest : public LoggingTest {
protected:
    std::string Queue() const { return std::string(sendQueue.View()); }
};

TEST_F(EnterSendsTest, EnterSendsOnTheNewLineOnlyWithTheOptionOn) {
    struct Row {
        const char* name;
        const char* typed; // after the log of one contact, SP1ABC GD
        const char* queue;
    } rows[] = {
        {"off: Enter in the empty call sends nothing", "\r", ""},
        {"on: Enter in the empty call sends F1, as a CQ", "ENTER\r\r", "MSG1\xFF"},
        {"on: Enter on a call sends F10", "ENTER\rSP2XYZ\r", "MSG10"},
        {"on: Enter on the exchange stores and sends F3", "ENTER\rSP2XYZ\rKR\r", "MSG10MSG3"},
        {"on: an empty exchange is stored without F3", "ENTER\rSP2XYZ\r\r", "MSG10"},
        {"on: a duplicate's call sends no F10", "ENTER\rSP1ABC\r", ""},
        {"on: an older line sends nothing", "ENTER\r", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        ExistingContest(RecordImage(Contact(1, "SP1ABC", "GD")));
        Type(row.typed);
        if (std::string(row.name).find("older") != std::string::npos) {
            Press(Ext(scan::Up));
            Type("\r\r\r\r");
        }
        RunUntilIdle();
        EXPECT_EQ(Queue(), row.queue);
    }
}

// Enter on a call goes straight to the exchange: the reports stay as they are.
TEST_F(EnterSendsTest, EnterOnACallMovesToTheExchange) {
    ExistingContest("");
    Type("ENTER\rSP2XYZ\rKR\r");
    RunUntilIdle();
    ASSERT_EQ(logTable.newIndex, 2);
    EXPECT_EQ(logTable.Record(1).exchange, LenStr<9>("KR"));
    EXPECT_EQ(logTable.Record(1).rstSent, LenStr<3>("59 "));
    EXPECT_TRUE(programState.enterSends);
}

} // namespace
