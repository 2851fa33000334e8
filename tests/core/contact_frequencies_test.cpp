// The frequency file beside the log: a damaged or missing file loses frequencies only.
#include <gtest/gtest.h>

#include "core/contact_frequencies.h"
#include "core/log_store.h"
#include "editor/log_page.h"
#include "core/log_table.h"
#include "logging_fixture.h"

using logging_test::Contact;
using logging_test::RecordImage;

class ContactFrequenciesTest : public LoggingTest {
protected:
    void ThreeContacts() {
        pc.files.WriteFile("TEST.PAR", ParamFile());
        pc.files.WriteFile("TEST.LOG", RecordImage(Contact(1, "SP1ABC")) +
                                           RecordImage(Contact(2, "SP2ABC")) +
                                           RecordImage(Contact(3, "SP3ABC")));
    }
};

TEST_F(ContactFrequenciesTest, LinesThatAreNoPairOfNumbersAreLeftOut) {
    ThreeContacts();
    pc.files.WriteFile("TEST.FRQ", "1 3512000\r\n"
                                   "garbage\r\n"
                                   "2 70x5000\r\n"
                                   "4 3520000\r\n"  // no such contact
                                   "0 3520000\r\n"  // no such contact
                                   "3 99999999999\r\n" // beyond any frequency of ours
                                   "3  3530000\r\n"
                                   "2 7025000\r\n"
                                   "1 3514000"); // the last line of a contact counts
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(logTable.newIndex, 4);
    EXPECT_EQ(ContactFrequencyHz(1), 3'514'000U);
    EXPECT_EQ(ContactFrequencyHz(2), 7'025'000U);
    EXPECT_EQ(ContactFrequencyHz(3), 0U);
    // Serial 4 is the new line: no contact yet, so the row gives it no frequency.
    EXPECT_EQ(ContactFrequencyHz(4), 0U);
    EXPECT_EQ(ContactFrequencyHz(0), 0U);
    EXPECT_EQ(pc.files.ReadFile("TEST.FRQ"), "1 3514000\r\n2 7025000\r\n");
    EXPECT_EQ(pc.files.ReadFile("TEST.LOG").size(), 3U * 58U);
}

TEST_F(ContactFrequenciesTest, WithoutAFileTheLogLoadsAndNoFileIsMade) {
    ThreeContacts();
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(ContactFrequencyHz(1), 0U);
    EXPECT_FALSE(pc.files.Exists("TEST.FRQ"));
    EXPECT_EQ(pc.files.ReadFile("TEST.LOG").size(), 3U * 58U);
}

TEST_F(ContactFrequenciesTest, AClearedNewLineForgetsItsFrequency) {
    pc.files.WriteFile("TEST.PAR", ParamFile());
    RunUntilIdle();
    SetContactFrequencyHz(logTable.newIndex, 3'512'000);
    ClearLine();
    EXPECT_EQ(ContactFrequencyHz(logTable.newIndex), 0U);
    SetContactFrequencyHz(2, 5'000'000'000); // more than 32 bits of Hz: not kept
    EXPECT_EQ(ContactFrequencyHz(2), 0U);
}
