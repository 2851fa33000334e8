/*
 * Checks the archive dialog by reading characters and colours back from a test screen after
 * contest files are written to a test directory. The fixture fixes the window, the colour and the
 * free disk space, so whole rows can be compared with literal text. Each test sets up files, and
 * keys where paging matters, before showing the dialog. The dialog stays open through a shared
 * slot, which has to be closed before the next one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "console/dialog.h"
#include "platform/terminal/keyboard.h"
#include "platform/test/screen_reader.h"
#include "reports/contest_archive_chooser.h"
#include "reports_fixture.h"

using platform::test::AttributeAt;
using platform::test::RowText;

namespace {

class ContestArchiveTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        platform::SetWindow(1, 1, 80, 25);
        platform::SetTextAttribute(0x07);
        pc.files.SetFreeBytes(1'234'567'890);
    }
    // The dialog outlives ShowContestArchive, so a test that leaves it open has it closed here,
    // before the base fixture is torn down.
    void TearDown() override {
        if (sharedDialogSlot.savedCells != nullptr) {
            CloseDialog(sharedDialogSlot);
        }
        ReportsTest::TearDown();
    }
    // Contests NAME01.PAR ... in the directory.
    void Contests(int count) {
        for (int i = 1; i <= count; ++i) {
            char name[24];
            // Two digits keep name order equal to number order up to 99, which the expected rows
            // rely on.
            std::snprintf(name, sizeof name, "ZAW%02d.PAR", i);
            pc.files.WriteFile(name, "SP9TAL\r\n");
        }
    }
    // Borders lie in columns 5 and 73, leaving 67 interior columns; 12 is the colour expected on
    // the free-space line.
    static void Show() { ShowContestArchive(5, 9, 73, "*.PAR", 12); }
    // Interior row r of the dialog (screen row 9 + r), interior columns 1..67.
    static std::string Row(int r) { return RowText(9 + r, 6, 72); }
};

// 1,234,567,890 bytes are divided by 1000, not 1024, and the fraction is cut off: 1234567. The
// number is right-aligned in eight columns.
constexpr const char* FreeLine = " 1234567 kB wolnych na dysku";

} // namespace

TEST_F(ContestArchiveTest, WithoutContestsTheDialogShowsOnlyTheFreeSpace) {
    pc.files.WriteFile("POWIATY.DAT", "x");
    Show();
    EXPECT_EQ(RowText(9, 5, 73),
              "╔═════════════════════ ARCHIWUM ZAWODOW TALMIR ═════════════════════╗");
    EXPECT_EQ(Row(1).substr(0, 31), std::string(" ") + FreeLine + "  ");
    // One interior row puts the bottom border at 9 + 2 = 11.
    EXPECT_EQ(RowText(11, 5, 5), "╚");
    EXPECT_EQ(AttributeAt(7, 10), 12);
    // The dialog stays open for the prompt; closing it gives the screen back.
    ASSERT_NE(sharedDialogSlot.savedCells, nullptr);
    CloseDialog(sharedDialogSlot);
    EXPECT_EQ(RowText(9, 1, 80), std::string(80, ' '));
}

TEST_F(ContestArchiveTest, SevenContestsFillTwoRowsAndTheFreeSpaceTheThird) {
    Contests(7);
    Show();
    // Five names fit a row, each in a 14-column cell after a two-column margin: screen columns 8,
    // 22, 36, 50 and 64.
    EXPECT_EQ(Row(1), "  ZAW01         ZAW02         ZAW03         ZAW04         ZAW05    ");
    EXPECT_EQ(Row(2), "  ZAW06         ZAW07                                              ");
    EXPECT_EQ(Row(3).substr(0, 29), std::string(" ") + FreeLine);
    EXPECT_EQ(RowText(13, 5, 6), "╚═");
    EXPECT_EQ(AttributeAt(8, 10), 14); // names in yellow on black
    EXPECT_EQ(AttributeAt(64, 10), 14);
    EXPECT_EQ(AttributeAt(7, 12), 12);
}

TEST_F(ContestArchiveTest, HiddenNamesAreCountedButNotShownAndLongNamesCut) {
    Contests(5);
    pc.files.WriteFile(".HIDDEN.PAR", "");
    pc.files.WriteFile("LONGCONTEST.PAR", "");
    Show();
    // Seven entries: two rows, the hidden one leaves no gap.
    EXPECT_EQ(Row(1), "  LONGCONT      ZAW01         ZAW02         ZAW03         ZAW04    ");
    EXPECT_EQ(Row(2), "  ZAW05                                                            ");
    EXPECT_EQ(Row(3).substr(0, 29), std::string(" ") + FreeLine);
}

TEST_F(ContestArchiveTest, AFailedFreeSpaceQueryShowsZero) {
    // A negative byte count stands for the failed query; the dialog prints 0 in the same
    // eight-column field.
    pc.files.SetFreeBytes(-1);
    Show();
    EXPECT_EQ(Row(1).substr(0, 29), "        0 kB wolnych na dysku");
}

TEST_F(ContestArchiveTest, SixtyContestsArePagedElevenRowsAtATime) {
    Contests(60);
    // No key is typed, so the run stops at the page prompt with the first 55 names still on
    // screen.
    ASSERT_TRUE(RunUntilKeysRunOut([] { Show(); }));
    // The first page: eleven rows of names and the free space, waiting for a key.
    EXPECT_EQ(Row(1), "  ZAW01         ZAW02         ZAW03         ZAW04         ZAW05    ");
    EXPECT_EQ(Row(11), "  ZAW51         ZAW52         ZAW53         ZAW54         ZAW55    ");
    EXPECT_EQ(Row(12), std::string(" ") + FreeLine + std::string(7, ' ') +
                           "dalej: Enter, albo wpisz nazwe ");
    EXPECT_EQ(RowText(22, 5, 5), "╚");
    CloseDialog(sharedDialogSlot);

    // The space turns the page. Names 56 to 60 take one row, and the other ten must be blanked
    // while the free space stays in row 12.
    pc.keyboard.Type(" ");
    Show();
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    EXPECT_EQ(Row(1), "  ZAW56         ZAW57         ZAW58         ZAW59         ZAW60    ");
    EXPECT_EQ(Row(2), std::string(67, ' '));
    EXPECT_EQ(Row(11), std::string(67, ' '));
    EXPECT_EQ(Row(12).substr(0, 29), std::string(" ") + FreeLine);
}

// A letter at the page prompt begins the contest's name: the list ends there, with its page
// in view, and the letter is read again by the name prompt.
TEST_F(ContestArchiveTest, ALetterAtThePagePromptIsKeptForTheName) {
    Contests(60);
    pc.keyboard.Type("z");
    Show();
    // The typed queue is empty, yet the letter is still pending: it was read at the prompt and
    // then put back.
    EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    EXPECT_EQ(Row(1), "  ZAW01         ZAW02         ZAW03         ZAW04         ZAW05    ");
    EXPECT_EQ(Row(12), std::string(" ") + FreeLine + std::string(38, ' ')) << "no prompt left";
    ASSERT_TRUE(platform::KeyPressed());
    EXPECT_EQ(platform::ReadKey(), 'z');
    EXPECT_FALSE(platform::KeyPressed());
}

TEST_F(ContestArchiveTest, ADirectoryIsNoContest) {
    Contests(2);
    // X.PAR matches the mask and would sort ahead of ZAW01, so a listed directory would shift the
    // names.
    std::filesystem::create_directory(std::string(pc.files.Root()) + "/X.PAR");
    Show();
    EXPECT_EQ(Row(1), "  ZAW01         ZAW02" + std::string(46, ' '));
    EXPECT_EQ(Row(2).substr(0, 29), std::string(" ") + FreeLine);
    EXPECT_EQ(RowText(12, 5, 5), "╚") << "one row of names";
}

TEST_F(ContestArchiveTest, FiftyFiveContestsNeedNoKey) {
    // Exactly 11 x 5 names fill one page, the largest count that shows without a prompt.
    Contests(55);
    Show();
    EXPECT_EQ(Row(11), "  ZAW51         ZAW52         ZAW53         ZAW54         ZAW55    ");
    EXPECT_EQ(Row(12).substr(0, 29), std::string(" ") + FreeLine);
}
