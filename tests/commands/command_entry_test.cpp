// Commands typed into the call field of the running program: what the field holds after
// them, what they show, and that no contact is logged.
#include <gtest/gtest.h>

#include <string>

#include "core/log_table.h"
#include "core/logging_fixture.h"
#include "core/program_state.h"
#include "keyer/keyer_settings.h"

namespace {

using platform::test::RowText;

class CommandEntryTest : public LoggingTest {};

// Each row types its keys into a newly started program: \r enters the field, \b erases a character
// and \x1B closes the time dialog that CZAS opens.
TEST_F(CommandEntryTest, TheCallFieldAfterACommand) {
    struct Row {
        const char* name;
        const char* typed;
        const char* call;    // the new line's call afterwards
        const char* message; // row 25 from column 3, "" when not checked
    };
    // After FIXSP the field holds "SP", so the two \b must come before the next command, or it
    // would be read with "SP" in front of it.
    const Row rows[] = {
        {"FIXSP puts SP into the field",          "FIXSP\r",               "SP", ""                                },
        {"FIXSP twice empties it",                "FIXSP\r\b\bFIXSP\r",    "",   ""                                },
        {"CZAS with FIXSP on keeps SP",           "FIXSP\r\b\bCZAS\r\x1B", "SP", ""                                },
        {"CZAS with FIXSP off empties the field", "CZAS\r\x1B",            "",   ""                                },
        {"DB with FIXSP on empties the field",    "FIXSP\r\b\bDB\r",       "",   ""                                },
        {"a call beginning with COM",             "COMET\r",               "",   "  No COMEon this machine..."     },
        {"a call beginning with /",               "/GDX\rx",               "",   ""                                },
        {"QRB on 80 m opens nothing",             "QRB\r",                 "",   ""                                },
        {"PAM",                                   "PAM\r",                 "",   "  Dostepna pamiec dla 2000 QSO`s"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixed prefix is a toggle; without a new start one row's FIXSP would turn the next
        // row's off.
        FreshStart();
        Type(row.typed);
        RunUntilIdle();
        EXPECT_EQ(logTable.Current().call, row.call);
        EXPECT_EQ(LogRow(1, 14, 27), row.call);
        EXPECT_EQ(logTable.newIndex, 1) << "no contact logged";
        // A log that was never created and one that is empty both count as no contact.
        EXPECT_TRUE(!pc.files.Exists("TEST.LOG") || LogBytes().empty());
        if (*row.message != '\0') {
            std::string shown = RowText(25, 3, 38);
            // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is
            // erased.
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, row.message);
        }
    }
}

// The commands run one after the other in one session, so the panel must show their results
// together. DZW700 stores 700 Hz and also toggles the tone, here to off; QRQ75 is cut to 28, the
// step from 32 to 60 WPM.
TEST_F(CommandEntryTest, SwitchesShowInTheStatusPanel) {
    Type("DB\rSPR\rSKR\rDZW700\rQRQ75\rCQCQ10\r");
    RunUntilIdle();
    EXPECT_TRUE(programState.databaseUse);
    EXPECT_TRUE(programState.partialCheck);
    EXPECT_EQ(RowText(4, 34, 55), "DB / SPR  :  WL. / WL.");
    EXPECT_EQ(keyerSettings.toneHz, 700);
    EXPECT_FALSE(keyerSettings.toneOn);
    EXPECT_EQ(RowText(5, 34, 59), "TON/SKR   :  WYL.   / WYL.");
    EXPECT_EQ(RowText(6, 20, 26), "28 WPM ");
    EXPECT_EQ(RowText(7, 54, 58), "CQ10s");
    EXPECT_TRUE(logTable.Current().call.Empty());
}

} // namespace
