// The frequency file beside the log: a damaged or missing file loses frequencies only.
#include <gtest/gtest.h>

#include "core/contact_frequencies.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "logging_fixture.h"

using logging_test::Contact;
using logging_test::RecordImage;

class ContactFrequenciesTest : public LoggingTest {
protected:
    // Writes a contest with three saved contacts, so a frequency line can belong to contact 1, 2
    // or 3; the new line is then 4.
    void ThreeContacts() {
        pc.files.WriteFile("TEST.PAR", ParamFile());
        pc.files.WriteFile("TEST.LOG", RecordImage(Contact(1, "SP1ABC")) +
                                           RecordImage(Contact(2, "SP2ABC")) +
                                           RecordImage(Contact(3, "SP3ABC")));
    }
};

// Each line names its contact by time, band and call: a line cut short (a full disk), merged
// with the next (no line end), or naming another contact than the one at its place loses that
// frequency only, and never gives a contact another's frequency.
TEST_F(ContactFrequenciesTest, LinesThatDoNotMatchTheirContactAreLeftOut) {
    ThreeContacts();
    pc.files.WriteFile("TEST.FRQ", "1 3512000 1200 80 SP1ABC\r\n"
                                   "garbage\r\n"
                                   "2 70x5000 1200 80 SP2ABC\r\n"
                                   "2 351\r\n"                        // cut by a full disk
                                   "1 3520000 1200 80 SP1AB\r\n"      // cut inside the call
                                   "3 3530000 1200 80 SP3ABC2 3540000 1200 80 SP2ABC\r\n"
                                   "4 3520000 1200 80 SP3ABC\r\n"     // no such contact
                                   "0 3520000 1200 80 SP1ABC\r\n"     // no such contact
                                   "3 99999999999 1200 80 SP3ABC\r\n" // beyond our bands
                                   "3 3530000 1201 80 SP3ABC\r\n"     // another time
                                   "3 3530000 1200 40 SP3ABC\r\n"     // another band
                                   "2 3525000 1200 80 SP1ABC\r\n"     // another contact's
                                   "3 3536000\r\n"                    // the old form
                                   "2 3525000 1200 80 SP2ABC\r\n"
                                   "1 3514000 1200 80 SP1ABC"); // the last line counts
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(logTable.newIndex, 4);
    EXPECT_EQ(ContactFrequencyHz(1), 3'514'000U);
    EXPECT_EQ(ContactFrequencyHz(2), 3'525'000U);
    EXPECT_EQ(ContactFrequencyHz(3), 0U);
    EXPECT_EQ(pc.files.ReadFile("TEST.FRQ"),
              "1 3514000 1200 80 SP1ABC\r\n2 3525000 1200 80 SP2ABC\r\n");
    EXPECT_EQ(pc.files.ReadFile("TEST.LOG").size(), 3U * 58U);
}

TEST_F(ContactFrequenciesTest, WithoutAFileTheLogLoadsAndNoFileIsMade) {
    ThreeContacts();
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(ContactFrequencyHz(1), 0U);
    // With no frequency known there is nothing to write, so the missing file stays missing.
    EXPECT_FALSE(pc.files.Exists("TEST.FRQ"));
    EXPECT_EQ(pc.files.ReadFile("TEST.LOG").size(), 3U * 58U);
}

TEST_F(ContactFrequenciesTest, AClearedNewLineForgetsItsFrequency) {
    pc.files.WriteFile("TEST.PAR", ParamFile());
    RunUntilIdle();
    SetContactFrequencyHz(logTable.newIndex, 3'512'000);
    ClearLine();
    EXPECT_EQ(ContactFrequencyHz(logTable.newIndex), 0U);
    // The largest 32-bit value is 4,294,967,295. A larger one reads back as 0 instead of being cut
    // to its low 32 bits.
    SetContactFrequencyHz(2, 5'000'000'000); // more than 32 bits of Hz: not kept
    EXPECT_EQ(ContactFrequencyHz(2), 0U);
}
