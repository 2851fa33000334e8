#include <cerrno>
#include <unistd.h>
#include <gtest/gtest.h>

#include "platform/process/exit_path.h"
#include "platform/files/file_commit.h"
#include "platform/files/files.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "support/platform_fixture.h"

using namespace platform;
using platform::test::ProgramExit;

using FilesTest = PlatformTest;


TEST_F(FilesTest, CreatedFilesGetUpperCaseNamesAndAreFoundInAnyCase) {
    TextFile file;
    file.Create("test.par");
    file.WriteLine("SP9ABC");
    file.Close();
    EXPECT_EQ(pc.files.Names(), std::vector<std::string>{"TEST.PAR"});
    EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), "SP9ABC\r\n");

    pc.files.WriteFile("lower.log", "x");
    EXPECT_TRUE(FileExists("LOWER.LOG"));
    EXPECT_TRUE(FileExists("Lower.Log"));
    // Rewriting keeps the existing name instead of making a second file.
    TextFile again;
    again.Create("LOWER.LOG");
    again.Write("y");
    again.Close();
    EXPECT_EQ(pc.files.ReadFile("lower.log"), "y");
    EXPECT_FALSE(pc.files.Exists("LOWER.LOG"));
}

TEST_F(FilesTest, ReadingLinesCutsToTheCapacityAndAcceptsEveryLineEnd) {
    pc.files.WriteFile("A.TXT", "first line\r\nsecond\nthird\rlast\x1Aignored");
    TextFile file;
    file.OpenRead("a.txt");
    char line[5];
    EXPECT_EQ(std::string_view(line, file.ReadLine(line, 5)), "first");
    LenStr<10> text;
    file.ReadLine(text);
    EXPECT_EQ(text, "second");
    file.ReadLine(text);
    EXPECT_EQ(text, "third");
    EXPECT_FALSE(file.Eof());
    file.ReadLine(text);
    EXPECT_EQ(text, "last");
    EXPECT_TRUE(file.Eof());
    file.Close();
}

TEST_F(FilesTest, NumberLinesSkipLineEndsAndTheRestOfTheirLine) {
    pc.files.WriteFile("N.TXT", "  744 rest\r\n\r\n-12\r\n$FF\r\nxyz\r\n");
    TextFile file;
    file.OpenRead("N.TXT");
    EXPECT_EQ(file.ReadNumberLine(), 744);
    EXPECT_EQ(file.ReadNumberLine(), -12);
    EXPECT_EQ(file.ReadNumberLine(), 255);
    EXPECT_EQ(ExitCodeOf([&] { file.ReadNumberLine(); }), 106);
    EXPECT_EQ(pc.program.RuntimeErrorMessage(), "Runtime error 106");
    EXPECT_EQ(pc.program.RuntimeErrorDetail(), "N.TXT: line 5: not a number: \"xyz\"");
}

// The detail of run-time error 106 names the file as it stands on disk and the line the
// number was looked for on, counted over LF, CR LF and CR line ends alike.
TEST_F(FilesTest, AMissingNumberNamesTheFileAndTheLine) {
    struct Row {
        const char* name;
        const char* text;
        int numbers; // read well before the one that fails
        const char* detail;
    };
    const Row rows[] = {
        {"second of CR LF lines", "1\r\nX2\r\n", 1, "num.txt: line 2: not a number: \"X2\""},
        {"after blank lines", "1\r\n\r\n\r\n  +-3 rest\r\n", 1,
         "num.txt: line 4: not a number: \"+-3\""},
        {"LF and CR ends", "1\n2\r3\r\nA\n", 3, "num.txt: line 4: not a number: \"A\""},
        {"a line missing at the end", "1\r\n2\r\n", 2, "num.txt: line 3: no number"},
        {"control bytes shown as ?", "\x01\x7F$\r\n", 0,
         "num.txt: line 1: not a number: \"??$\""},
        {"a long text cut", "123456789012345678901234567890X\r\n", 0,
         "num.txt: line 1: not a number: \"12345678901234567890\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pc.files.WriteFile("num.txt", row.text);
        TextFile file;
        file.OpenRead("NUM.TXT");
        for (int i = 0; i < row.numbers; ++i) {
            file.ReadNumberLine();
        }
        EXPECT_EQ(ExitCodeOf([&] { file.ReadNumberLine(); }), 106);
        EXPECT_EQ(pc.program.RuntimeErrorDetail(), row.detail);
        platform::ResetExitPath();
    }
}

TEST_F(FilesTest, RecordsAreWrittenInPlaceAndReadBack) {
    RecordFile file;
    file.Create("LOG.LOG", 4);
    file.Write("AAAA");
    file.Write("BBBB");
    file.Close();
    file.Open("log.log", 4);
    file.Seek(1);
    file.Write("CCCC");
    EXPECT_EQ(file.RecordCount(), 2U);
    file.Seek(0);
    char record[4];
    file.Read(record);
    EXPECT_EQ(std::string_view(record, 4), "AAAA");
    file.Close();
    EXPECT_EQ(pc.files.ReadFile("LOG.LOG"), "AAAACCCC");
}

// The reads come from blocks read ahead: records that straddle a block's end, and a record
// written in place after a block was read, read back as the file holds them.
TEST_F(FilesTest, RecordsReadBackAcrossBlocksAndAfterAWriteInPlace) {
    constexpr std::size_t Size = 58; // the log's record: no block holds a whole number of them
    constexpr std::uint32_t Count = 1000;
    std::string bytes;
    for (std::uint32_t i = 0; i < Count; ++i) {
        std::string record = std::to_string(i);
        record.resize(Size, static_cast<char>('a' + i % 26));
        bytes += record;
    }
    pc.files.WriteFile("B.LOG", bytes);
    RecordFile file;
    file.Open("B.LOG", Size);
    ASSERT_EQ(file.RecordCount(), Count);
    char record[Size];
    for (std::uint32_t i = 0; i < Count; ++i) {
        file.Read(record);
        ASSERT_EQ(std::string_view(record, Size), std::string_view(bytes).substr(i * Size, Size))
            << "record " << i;
    }
    file.Seek(3);
    file.Read(record);
    file.Seek(4);
    const std::string changed(Size, 'Z');
    file.Write(changed.data());
    file.Seek(4);
    file.Read(record);
    EXPECT_EQ(std::string_view(record, Size), changed) << "the write is read back";
    file.Close();
}

TEST_F(FilesTest, AShortTailIsNotARecord) {
    pc.files.WriteFile("T.LOG", "AAAABB");
    RecordFile file;
    file.Open("T.LOG", 4);
    EXPECT_EQ(file.RecordCount(), 1U);
    file.Close();
}

// Close syncs what was written in place; a file that was only read (the log at start-up)
// has nothing to bring to the disk. One failing sync is set up: the closes that do not sync
// leave it for the first that does.
TEST_F(FilesTest, ARecordFileIsSyncedOnCloseOnlyWhenWrittenInPlace) {
    pc.files.WriteFile("S.LOG", "AAAABBBB");
    pc.files.FailNext(FileOperation::Sync, EIO);
    const auto useFile = [](bool write) {
        RecordFile file;
        file.Open("S.LOG", 4);
        char record[4];
        file.Read(record);
        file.Read(record);
        if (write) {
            file.Seek(1);
            file.Write("CCCC");
        }
        file.Close();
    };
    EXPECT_NO_THROW(useFile(false)) << "only read: no sync";
    EXPECT_NO_THROW(useFile(false)) << "only read again: still none";
    EXPECT_EQ(ExitCodeOf([&] { useFile(true); }), 101)
        << "written in place: the sync is made and fails";
    ResetExitPath();
}

TEST_F(FilesTest, FailuresEndTheProgramWithTheirRuntimeError) {
    struct Row {
        const char* name;
        FileOperation operation;
        int error;
        int expected;
        const char* detail; // the file and the system's reason, shown after the error
    };
    const Row rows[] = {
        {"write on a full disk", FileOperation::Write, ENOSPC, 101,
         "KEEP.PAR: cannot write: No space left on device"},
        {"sync fails", FileOperation::Sync, EIO, 101, "KEEP.PAR: cannot sync: Input/output error"},
        {"rename refused", FileOperation::Rename, EACCES, 5,
         "KEEP.PAR: cannot rename: Permission denied"},
        {"create refused", FileOperation::Create, EACCES, 5,
         "KEEP.PAR: cannot create: Permission denied"},
        {"read-only file system", FileOperation::Create, EROFS, 5,
         "KEEP.PAR: cannot create: Read-only file system"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pc.files.WriteFile("KEEP.PAR", "old\r\n");
        pc.files.FailNext(row.operation, row.error);
        EXPECT_EQ(ExitCodeOf([] {
                      TextFile file;
                      file.Create("KEEP.PAR");
                      file.WriteLine("new");
                      file.Close();
                  }),
                  row.expected);
        EXPECT_EQ(pc.program.RuntimeErrorDetail(), row.detail);
        // The old file is whole and no temporary file is left behind.
        EXPECT_EQ(pc.files.ReadFile("KEEP.PAR"), "old\r\n");
        EXPECT_EQ(pc.files.Names(), std::vector<std::string>{"KEEP.PAR"});
        ResetExitPath();
    }
}

// A rewrite that never got to its rename (the program killed) leaves its temporary file; the
// clean-up of the start finds it by the form the rewrite gave it, and nothing else.
TEST_F(FilesTest, TheTemporaryFileOfARewriteCutShortIsRemovedByItsNameAlone) {
    pc.files.WriteFile("KEEP.PAR", "old\r\n");
    pc.files.WriteFile(".KEEP.PAR.backup", "the user's own");
    RewritePaths paths;
    const int fd = CreateTemporaryFor("KEEP.PAR", paths);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "half", 4), 4);
    ::close(fd); // no rename: the run ended here
    std::vector<std::string> left;
    for (const std::string& name : pc.files.Names()) {
        if (name != "KEEP.PAR" && name != ".KEEP.PAR.backup") {
            left.push_back(name);
        }
    }
    ASSERT_EQ(left.size(), 1U);
    const std::string prefix = ".KEEP.PAR.talmir-";
    ASSERT_EQ(left[0].size(), prefix.size() + 6) << left[0];
    EXPECT_EQ(left[0].substr(0, prefix.size()), prefix);
    RemoveStaleTemporaries("KEEP.PAR");
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{".KEEP.PAR.backup", "KEEP.PAR"}));
    EXPECT_EQ(pc.files.ReadFile("KEEP.PAR"), "old\r\n");
}

TEST_F(FilesTest, OpeningAMissingFileIsError2AndReadingPastTheEndIs100) {
    EXPECT_EQ(ExitCodeOf([] {
                  TextFile file;
                  file.OpenRead("NONE.TXT");
              }),
              2);
    EXPECT_EQ(pc.program.RuntimeErrorDetail(), "NONE.TXT: cannot open: No such file or directory");
    ResetExitPath();
    pc.files.WriteFile("R.LOG", "AAAA");
    EXPECT_EQ(ExitCodeOf([] {
                  RecordFile file;
                  file.Open("R.LOG", 4);
                  char record[4];
                  file.Read(record);
                  file.Read(record);
              }),
              100);
}

TEST_F(FilesTest, DirectorySearchMatchesPatternsWithoutRegardToCase) {
    pc.files.WriteFile("ALPHA.PAR", "");
    pc.files.WriteFile("beta.par", "");
    pc.files.WriteFile("GAMMA.LOG", "");
    DirectorySearch search;
    DirectoryEntry entry;
    std::vector<std::string> found;
    for (bool more = search.First("*.PAR", AttributeArchive, entry); more;
         more = search.Next(entry)) {
        found.emplace_back(entry.name.View());
        EXPECT_EQ(entry.attributes & AttributeArchive, AttributeArchive);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"ALPHA.PAR", "beta.par"}));
    EXPECT_TRUE(MatchesPattern("TEST.SET", "*.set"));
    EXPECT_TRUE(MatchesPattern("AB.C", "A?.*"));
    EXPECT_FALSE(MatchesPattern("ABC.PARX", "*.PAR"));
    EXPECT_GT(FreeDiskBytes(), 0);
}
