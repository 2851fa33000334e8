/*
 * Checks how contacts move between the table in memory and the log file, against simulated memory,
 * files and screen. The tests share the global logTable and programState: AllocateLog must build
 * the table before records are filled, stored or loaded, and the contest name selects TEST.LOG.
 * StoreLine writes one record at its place in the file, WriteWholeLog replaces the whole file, and
 * LoadLog reads it back. Tests of loading usually build the file from filled records, then reset
 * and allocate again, so that what they check can only have come from the file.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/process/exit_codes.h"
#include "platform/process/exit_path.h"
#include "platform/files/files.h"
#include "core/log_store.h"
#include "editor/log_page.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "keyer/morse_engine.h"
#include "logging_fixture.h"
#include "support/platform_fixture.h"

using logging_test::Hex;
using logging_test::RecordImage;
using platform::test::ProgramExit;

namespace {

class LogStoreTest : public PlatformTest {
protected:
    // The name is set after the reset, and tests that reset again before loading set it again too;
    // without it LoadLog would not find TEST.LOG.
    void SetUp() override {
        ResetProgram();
        programState.contestName = "TEST";
    }

    // Fills record i as a finished contact.
    static void FillContact(std::uint16_t i, std::string_view call, std::string_view band,
                            std::string_view mode, std::string_view report, int points) {
        // Writes straight into the table, so AllocateLog must have run. Neither newIndex nor the
        // file changes here: a test that needs them changed does it itself.
        QsoRecord& r = logTable.Record(i);
        r.serial = SerialText(i);
        r.date = "211226";
        r.time = "1200";
        r.band = band;
        r.call = call;
        r.rstSent = report;
        r.rstReceived = report;
        r.exchange = "GD";
        r.mode = mode;
        r.SetPoints(points);
    }

    std::string LogBytes() const { return pc.files.ReadFile("TEST.LOG"); }
};

} // namespace

// The capacity is the largest free block divided by 100, rounded down and cut to 2000, although a
// record takes only 58 bytes. So 150,000 bytes give 1500 records, 199 give one, and 200,099 still
// give 2000.
TEST_F(LogStoreTest, CapacityFollowsTheLargestFreeBlock) {
    struct Row {
        const char* name;
        std::size_t largestBlock;
        std::uint16_t capacity;
    };
    const Row rows[] = {
        {"150,000 bytes", 150'000, 1500},
        {"500,000 bytes is cut to 2000", 500'000, 2000},
        {"199 bytes hold one record", 199, 1},
        {"exactly 2000 records", 200'099, 2000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetProgram();
        pc.memory.SetLargestFreeBlock(row.largestBlock);
        AllocateLog();
        EXPECT_EQ(logTable.capacity, row.capacity);
        // Records count from 1, so the last one that comes from the heap stands at the index equal
        // to the capacity.
        EXPECT_NE(logTable.records[row.capacity], nullptr);
        // Behind the records stands the line of a full log, which takes no heap.
        EXPECT_EQ(pc.memory.BytesInUse(), row.capacity * sizeof(QsoRecord));
        EXPECT_EQ(logTable.Record(row.capacity + 1u).serial, SerialText(row.capacity + 1u));
        // At the full 2000 records the check is left out, so the test does not look for an entry
        // two places behind the largest table.
        if (row.capacity < MaxLogRecords) {
            EXPECT_EQ(logTable.records[row.capacity + 2], nullptr);
        }
        EXPECT_EQ(logTable.current, 1);
        EXPECT_EQ(logTable.newIndex, 1);
        EXPECT_EQ(logTable.cursorRow, 1);
    }
}

TEST_F(LogStoreTest, RecordsStartEmptyWithTheirSerialText) {
    AllocateLog();
    struct Row {
        std::uint16_t index;
        const char* serial;
    };
    const Row rows[] = {{1, "   1"}, {7, "   7"}, {42, "  42"}, {1234, "1234"}, {2000, "2000"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.serial);
        // Comparing whole images shows that each byte outside the serial is zero, the length bytes
        // and the points included.
        QsoRecord expected{};
        expected.serial = row.serial;
        EXPECT_EQ(Hex(RecordImage(logTable.Record(row.index))), Hex(RecordImage(expected)));
    }
}

TEST_F(LogStoreTest, AnEmptyHeapIsRuntimeError203) {
    // 99 bytes divided by 100 give no record at all, one byte less than the smallest block that
    // works.
    pc.memory.SetLargestFreeBlock(99);
    EXPECT_EQ(ExitCodeOf([] { AllocateLog(); }), 203);
    EXPECT_EQ(pc.program.RuntimeErrorMessage(), "Runtime error 203");
}

TEST_F(LogStoreTest, AllocationsThatFailAreRuntimeError203) {
    // The budget covers ten records of 58 bytes, so the table fails part way through its
    // allocations and not at the check of the largest block.
    pc.memory.SetBudget(58 * 10);
    EXPECT_EQ(ExitCodeOf([] { AllocateLog(); }), 203);
}

TEST_F(LogStoreTest, TheFirstStoredLineMakesA58ByteFile) {
    AllocateLog();
    FillContact(1, "SP1ABC", "80 ", "S", "59 ", 1);
    EXPECT_FALSE(pc.files.Exists("TEST.LOG"));
    StoreLine(1);
    // The golden text fixes the layout on disk byte by byte. It belongs to exactly the values
    // above together with the date, time and exchange that FillContact sets.
    EXPECT_EQ(Hex(LogBytes()), GoldenContactHex);
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{"TEST.LOG"}));
}

TEST_F(LogStoreTest, StoringAnOlderLineRewritesExactlyItsBytes) {
    AllocateLog();
    for (std::uint16_t i = 1; i <= 3; ++i) {
        FillContact(i, "SP1ABC", "80 ", "S", "59 ", 1);
        StoreLine(i);
    }
    const std::string before = LogBytes();
    ASSERT_EQ(before.size(), 3U * 58);
    FillContact(2, "SP2XYZ", "40 ", "C", "599", 2);
    StoreLine(2);
    const std::string after = LogBytes();
    ASSERT_EQ(after.size(), 3U * 58);
    EXPECT_EQ(after.substr(0, 58), before.substr(0, 58));
    EXPECT_EQ(after.substr(58, 58), RecordImage(logTable.Record(2)));
    EXPECT_EQ(after.substr(116), before.substr(116));
}

TEST_F(LogStoreTest, StoringIntoAFileCutShortFillsTheGapFromMemory) {
    AllocateLog();
    for (std::uint16_t i = 1; i <= 3; ++i) {
        FillContact(i, "SP1ABC", "80 ", "S", "59 ", 1);
    }
    // The file lost its records behind the program's back; line 3 is finished now.
    pc.files.WriteFile("TEST.LOG", RecordImage(logTable.Record(1)));
    StoreLine(3);
    EXPECT_EQ(LogBytes(), RecordImage(logTable.Record(1)) + RecordImage(logTable.Record(2)) +
                              RecordImage(logTable.Record(3)));
}

TEST_F(LogStoreTest, AFailingWriteIsARuntimeError) {
    AllocateLog();
    FillContact(1, "SP1ABC", "80 ", "S", "59 ", 1);
    pc.files.FailNext(platform::FileOperation::Write, ENOSPC);
    EXPECT_EQ(ExitCodeOf([] { StoreLine(1); }), 101);
    EXPECT_EQ(pc.program.RuntimeErrorMessage(), "Runtime error 101");
}

TEST_F(LogStoreTest, LoadingTakesBandAndModeFromTheLastContact) {
    AllocateLog();
    FillContact(1, "SP1ABC", "80 ", "S", "59 ", 1);
    FillContact(2, "SP2XYZ", "40 ", "C", "599", 1);
    std::string file = RecordImage(logTable.Record(1)) + RecordImage(logTable.Record(2));
    // Ten bytes are less than a record: 126 bytes hold two whole contacts, and the rest must not
    // count as a third.
    file += "short tail";
    pc.files.WriteFile("TEST.LOG", file);

    ResetProgram();
    programState.contestName = "TEST";
    AllocateLog();
    LoadLog();
    EXPECT_EQ(logTable.newIndex, 3);
    // After loading, current stays on the last contact while newIndex is already one further, on
    // the line for the next contact.
    EXPECT_EQ(logTable.current, 2);
    EXPECT_EQ(programState.currentBand, 2);
    EXPECT_EQ(programState.currentMode, 2);
    EXPECT_EQ(logTable.Record(2).call, "SP2XYZ");
    // The new line gets its reports from the mode in force: 599 for code 2, which the C of contact
    // 2 selected.
    EXPECT_EQ(logTable.Record(3).rstSent, "599");
    EXPECT_EQ(logTable.Record(3).rstReceived, "599");
    EXPECT_EQ(logTable.Record(3).serial, "   3");
    // Loading never writes: the tail stays in the file.
    EXPECT_EQ(LogBytes(), file);
}

TEST_F(LogStoreTest, UnknownBandAndModeTextsKeepTheCodesInForce) {
    AllocateLog();
    FillContact(1, "SP1ABC", "2  ", "F", "59 ", 1);
    // Neither text is a known band or mode, so the codes 3 and 3 from contact 1 stay in force.
    FillContact(2, "SP2XYZ", "XX ", "Q", "599", 1);
    pc.files.WriteFile("TEST.LOG",
                       RecordImage(logTable.Record(1)) + RecordImage(logTable.Record(2)));
    ResetProgram();
    programState.contestName = "TEST";
    AllocateLog();
    LoadLog();
    EXPECT_EQ(programState.currentBand, 3);
    EXPECT_EQ(programState.currentMode, 3);
    // The default report follows the mode code that was kept, not the 599 stored in contact 2.
    EXPECT_EQ(logTable.Record(3).rstSent, "59 ");
}

TEST_F(LogStoreTest, AnEmptyLogFileKeepsTheCodesAndGivesNoContacts) {
    pc.files.WriteFile("TEST.LOG", "");
    AllocateLog();
    programState.currentBand = 3;
    // With no contact to take a mode from, code 2 set here must survive, which shows in the 599 on
    // the new line.
    programState.currentMode = 2;
    LoadLog();
    EXPECT_EQ(logTable.newIndex, 1);
    EXPECT_EQ(programState.currentBand, 3);
    EXPECT_EQ(logTable.Record(1).rstSent, "599");
}

TEST_F(LogStoreTest, OversizedLengthBytesAreCutInMemoryOnly) {
    AllocateLog();
    FillContact(1, "SP1ABC", "80 ", "S", "59 ", 1);
    std::string image = RecordImage(logTable.Record(1));
    struct Field {
        const char* name;
        std::size_t offset;
        std::uint8_t length;
        std::size_t capacity;
    };
    // Each text is a length byte followed by its capacity in characters, so the next field starts
    // capacity + 1 bytes later: the call at 21 with 14 characters puts the sent report at 36. The
    // lengths are mostly one above the capacity; 200 and 255 also catch a length byte read as
    // signed.
    const Field fields[] = {
        {"serial", 0, 9, 4},      {"date", 5, 200, 6},    {"time", 12, 5, 4},
        {"band", 17, 4, 3},       {"call", 21, 15, 14},   {"report sent", 36, 255, 3},
        {"report received", 40, 4, 3}, {"exchange", 44, 10, 9}, {"mode", 54, 2, 1},
    };
    for (const Field& field : fields) {
        image[field.offset] = static_cast<char>(field.length);
    }
    pc.files.WriteFile("TEST.LOG", image);
    ResetProgram();
    programState.contestName = "TEST";
    AllocateLog();
    LoadLog();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&logTable.Record(1));
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(bytes[field.offset], field.capacity);
    }
    // The length is cut to 14, not put back to 6, so the call now includes the eight zero bytes
    // behind its text. The explicit 14 keeps the view from ending at the first zero.
    EXPECT_EQ(logTable.Record(1).call, std::string_view("SP1ABC\0\0\0\0\0\0\0\0", 14));
    EXPECT_EQ(LogBytes(), image);
}

TEST_F(LogStoreTest, AFileThatFillsTheTableLeavesNoNewLine) {
    pc.memory.SetLargestFreeBlock(300);
    AllocateLog();
    ASSERT_EQ(logTable.capacity, 3);
    std::string file;
    for (std::uint16_t i = 1; i <= 3; ++i) {
        FillContact(i, "SP1ABC", "80 ", "C", "599", 1);
        file += RecordImage(logTable.Record(i));
    }
    pc.files.WriteFile("TEST.LOG", file);
    ResetProgram();
    programState.contestName = "TEST";
    AllocateLog();
    LoadLog();
    // Three contacts fill the three records, so newIndex points to the extra line behind them,
    // which is how a full log shows.
    EXPECT_EQ(logTable.newIndex, 4);
    EXPECT_TRUE(LogFull());
    // The new line stands behind the last contact but is never stored.
    EXPECT_EQ(LastLine(), 4);
    EXPECT_EQ(logTable.Record(4).rstSent, "599");
}

TEST_F(LogStoreTest, AFileLargerThanTheTableStopsTheStartAndStaysUntouched) {
    pc.memory.SetLargestFreeBlock(300);
    AllocateLog();
    std::string file;
    for (std::uint16_t i = 1; i <= 3; ++i) {
        FillContact(i, "SP1ABC", "80 ", "C", "599", 1);
        file += RecordImage(logTable.Record(i));
    }
    // A copy of the first record makes a fourth contact, one more than the table takes.
    file += file.substr(0, 58);
    pc.files.WriteFile("TEST.LOG", file);
    EXPECT_EQ(ExitCodeOf([] { LoadLog(); }), platform::ExitLogTooBig);
    EXPECT_EQ(platform::test::ScreenText(1, 2),
              "BLAD! Plik TEST.LOG ma 4 QSO, a miesci sie tylko 3 QSO.\n"
              "Plik nie zostal zmieniony. Wykonanie programu wstrzymane.");
    // The restored terminal tells it again, in English.
    EXPECT_EQ(pc.program.ExitMessage(),
              "talmir: TEST.LOG holds 4 contacts, but memory takes only 3; the file is left\n"
              "unchanged.\n");
    EXPECT_EQ(LogBytes(), file);
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{"TEST.LOG"}));
}

TEST_F(LogStoreTest, TheWholeLogIsWrittenThroughATemporaryFile) {
    AllocateLog();
    for (std::uint16_t i = 1; i <= 2; ++i) {
        FillContact(i, "SP1ABC", "80 ", "S", "59 ", 1);
    }
    // FillContact does not move newIndex, and WriteWholeLog takes the contacts below it: here 1
    // and 2.
    logTable.newIndex = 3;
    logTable.Record(3).call = "TYPED"; // the new line is not a contact
    // The old file is longer than the new one, 290 bytes against 116, so any leftover of it would
    // show.
    pc.files.WriteFile("TEST.LOG", std::string(5 * 58, 'x'));
    WriteWholeLog();
    EXPECT_EQ(LogBytes(), RecordImage(logTable.Record(1)) + RecordImage(logTable.Record(2)));
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{"TEST.LOG"}));

    // A rename that fails leaves the old file whole and no temporary file behind.
    FillContact(2, "SP9ZZZ", "80 ", "S", "59 ", 1);
    // Memory already differs from the file in contact 2, so an unchanged file proves that the
    // failed write did not reach it.
    const std::string old = LogBytes();
    pc.files.FailNext(platform::FileOperation::Rename, EIO);
    EXPECT_EQ(ExitCodeOf([] { WriteWholeLog(); }), 101);
    EXPECT_EQ(LogBytes(), old);
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{"TEST.LOG"}));
}

// The serial, band, reports and mode stay, so the operator can type the next call on the same line
// with the same settings.
TEST_F(LogStoreTest, ClearLineEmptiesTheTypedFieldsAndTheTypeAhead) {
    AllocateLog();
    platform::SetWindow(2, 9, 60, 19);
    FillContact(1, "SP1ABC", "80 ", "C", "599", 7);
    logTable.cursorRow = 4;
    typeAhead = "SP1";
    typeAheadOn = true;
    ClearLine();
    const QsoRecord& line = logTable.Record(1);
    EXPECT_TRUE(line.date.Empty());
    EXPECT_TRUE(line.time.Empty());
    EXPECT_TRUE(line.call.Empty());
    EXPECT_TRUE(line.exchange.Empty());
    EXPECT_EQ(line.Points(), 0);
    EXPECT_EQ(line.serial, "   1");
    EXPECT_EQ(line.band, "80 ");
    EXPECT_EQ(line.rstSent, "599");
    EXPECT_EQ(line.mode, "C");
    EXPECT_TRUE(typeAhead.Empty());
    EXPECT_FALSE(typeAheadOn);
}

TEST_F(LogStoreTest, ClearLineBlanksTheExchangeColumnByTheBand) {
    struct Row {
        const char* name;
        std::uint8_t band;
        int blanks;
    };
    // The width follows the current band of the program, since the record's own band is left empty
    // here. Nine is the full capacity of the exchange field.
    const Row rows[] = {{"80 m: five blanks", 1, 5}, {"40 m: nine", 2, 9}, {"2 m: nine", 3, 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetProgram();
        programState.contestName = "TEST";
        AllocateLog();
        programState.currentBand = row.band;
        platform::SetWindow(2, 9, 60, 19);
        platform::GoTo(1, 2);
        // The 59 marks fill the window's row, so each column that ClearLine does not blank still
        // shows one.
        platform::WriteText(std::string(59, '#'));
        logTable.cursorRow = 2;
        ClearLine();
        // Window columns 41.. and 53..57 are screen columns 42.. and 54..58 of row 10.
        const std::string row10 = platform::test::RowText(10, 42, 58);
        // The 17 columns are the blanks, the marks left up to twelve, and the points as a 0 in a
        // field of five: on 80 m, 5 + 7 + 5.
        EXPECT_EQ(row10, std::string(static_cast<std::size_t>(row.blanks), ' ') +
                             std::string(static_cast<std::size_t>(12 - row.blanks), '#') +
                             "    0");
    }
}

TEST_F(LogStoreTest, ReleaseFreesEveryRecord) {
    pc.memory.SetLargestFreeBlock(1000);
    AllocateLog();
    // A block of 1000 bytes gives ten records, 580 bytes of heap, which must all come back.
    EXPECT_EQ(pc.memory.BytesInUse(), 10U * 58);
    ReleaseLog();
    EXPECT_EQ(pc.memory.BytesInUse(), 0U);
    EXPECT_EQ(logTable.capacity, 0);
    EXPECT_EQ(logTable.records[1], nullptr);
}
