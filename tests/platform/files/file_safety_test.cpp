// What the files do when the system does not play along: a record write that fails halfway
// on a full disk, a contest file that is a symbolic link, and the check made at start-up
// that a file can be written at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "platform/process/exit_path.h"
#include "platform/files/files.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "support/platform_fixture.h"
#include "console/toolkit_test_support.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

using FileSafetyTest = PlatformTest;

// Each record is one letter repeated, so a shifted or damaged record shows in a comparison. The
// letters start over after 26: from 'A', record 26 is 'A' again.
std::string Records(char first, int count, std::size_t size) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += std::string(size, static_cast<char>(first + i % 26));
    }
    return bytes;
}

// A tmpfs of a few pages mounted over a directory for as long as the object lives.
class SmallFileSystem {
public:
    // Mounting needs privileges the test run may lack, so a failure is not an error here: the
    // reason is kept as text at once, before a later call changes errno, and the tests skip
    // themselves with it.
    SmallFileSystem(const std::string& directory, std::size_t bytes) : directory_(directory) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("talmir-test", directory.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            reason_ = std::strerror(errno);
        }
    }
    ~SmallFileSystem() {
        // Only a mount that succeeded is undone. MNT_DETACH takes it out of the directory tree at
        // once even if a file on it is still open, where a plain unmount would fail as busy.
        if (mounted_) {
            umount2(directory_.c_str(), MNT_DETACH);
        }
    }
    // A copy would unmount the same directory a second time.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    // Makes the mount read-only.
    bool Remount(bool readOnly) {
        const auto remount = static_cast<unsigned long>(MS_REMOUNT);
        const auto readOnlyFlag = static_cast<unsigned long>(MS_RDONLY);
        // MS_REMOUNT changes the flags of the existing mount and keeps its files. Without
        // MS_RDONLY beside it, the mount becomes writable again.
        const unsigned long flags = remount | (readOnly ? readOnlyFlag : 0UL);
        return mount("talmir-test", directory_.c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    std::string directory_;
    bool mounted_ = false;
    std::string reason_;
};

// Fills the file system with a filler file until a write fails.
void FillUp(const std::string& path) {
    std::ofstream filler(path, std::ios::binary);
    const std::string block(512, 'F');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        // Each block is flushed so that a full disk shows in the stream's state, which ends the
        // loop at the next write. Otherwise the data could sit in the stream's buffer with no
        // error yet.
        filler.flush();
    }
}

} // namespace

// A record that crosses into a block the full disk cannot give: its first bytes land, the rest
// fails. The file is cut back to the last whole record before the run-time error.
TEST_F(FileSafetyTest, ARecordWriteThatFailsHalfwayIsCutBackToTheRecordBoundary) {
    // Four pages of 4 KB, mounted before the log is written so that the log lies on the small file
    // system.
    SmallFileSystem small(pc.files.Root(), 16 * 1024);
    if (!small.Mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.Reason()
                     << "); run the tests as root to check a full disk";
    }
    constexpr std::size_t RecordSize = 58;
    // 70 records end 36 bytes before the end of the first 4 KB page.
    const std::string log = Records('A', 70, RecordSize);
    // The log goes in before the filler, so it already owns its page, including the unused end,
    // when the space runs out.
    pc.files.WriteFile("TEST.LOG", log);
    FillUp(std::string(pc.files.Root()) + "/FILLER");
    EXPECT_EQ(ExitCodeOf([] {
                  RecordFile file;
                  file.Open("TEST.LOG", RecordSize);
                  // Records count from 0, so this is the end of the log, byte 70 * 58 = 4060. Of
                  // the next 58 bytes 36 fit in the page up to 4096, and the other 22 need a page
                  // that is not to be had.
                  file.Seek(70);
                  const std::string record(RecordSize, 'Z');
                  file.Write(record.data());
                  file.Close();
              }),
              101);
    EXPECT_EQ(pc.program.RuntimeErrorDetail(), "TEST.LOG: cannot write: No space left on device");
    // The 36 bytes of 'Z' that landed must be gone again; left in place, they would be a torn
    // record at the end of the log.
    EXPECT_EQ(pc.files.ReadFile("TEST.LOG"), log);
}

TEST_F(FileSafetyTest, ARewriteOfASymbolicLinkReplacesTheLinksTarget) {
    const fs::path root = pc.files.Root();
    fs::create_directory(root / "store");
    std::ofstream(root / "store" / "contest.log", std::ios::binary) << "old records";
    std::ofstream(root / "store" / "contest.par", std::ios::binary) << "old lines\r\n";
    // A relative target counts from the folder of the link, an absolute one stands for itself; the
    // rewrite has to resolve both.
    fs::create_symlink("store/contest.log", root / "TEST.LOG");
    fs::create_symlink(root / "store" / "contest.par", root / "TEST.PAR"); // an absolute link

    RecordFile log;
    log.Create("TEST.LOG", 4);
    log.Write("NEW1");
    log.Close();
    TextFile par;
    // The lower-case name must find the link TEST.PAR and go on through it to the target.
    par.Create("test.par");
    par.WriteLine("new line");
    par.Close();

    // A rename onto the link's own name would put a regular file in its place and leave the old
    // contents in the store folder.
    EXPECT_TRUE(fs::is_symlink(root / "TEST.LOG"));
    EXPECT_TRUE(fs::is_symlink(root / "TEST.PAR"));
    EXPECT_EQ(pc.files.ReadFile("store/contest.log"), "NEW1");
    EXPECT_EQ(pc.files.ReadFile("store/contest.par"), "new line\r\n");
    // No temporary file is left in either folder.
    EXPECT_EQ(pc.files.Names(), (std::vector<std::string>{"TEST.LOG", "TEST.PAR", "store"}));
    std::vector<std::string> stored;
    for (const auto& entry : fs::directory_iterator(root / "store")) {
        stored.push_back(entry.path().filename().string());
    }
    // directory_iterator gives the entries in no fixed order.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"contest.log", "contest.par"}));
}

TEST_F(FileSafetyTest, TheWriteCheckFindsWhatWouldFailLater) {
    const fs::path root = pc.files.Root();
    struct Row {
        const char* name;
        // A plain function pointer, which only lambdas without captures convert to; the folder and
        // the file system therefore come in as arguments.
        void (*prepare)(const fs::path& root, test::TestFileSystem& files);
        // The errno value the check must return, 0 when the file can be written.
        int error;
    };
    const Row rows[] = {
        {"a writable file",
         [](const fs::path&,                                             test::TestFileSystem& files) { files.WriteFile("TEST.LOG", "x"); }, 0     },
        {"no file yet in a writable folder",         [](const fs::path&, test::TestFileSystem&) {},                                          0     },
        {"a directory in its place",
         [](const fs::path& r,                                           test::TestFileSystem&) { fs::create_directory(r / "TEST.LOG"); },
         EISDIR                                                                                                                                    },
        {"a file that cannot be opened for writing",
         [](const fs::path&,                                             test::TestFileSystem& files) {
             files.WriteFile("TEST.LOG", "x");
             // The failure is injected because permission bits would not stop a run as root, which
             // other tests here need for their mounts.
             files.FailNext(FileOperation::Open, EACCES);
         },                                                                                                      EACCES},
        {"a folder where no file can be made",
         [](const fs::path&,                                             test::TestFileSystem& files) {
             // No TEST.LOG exists in this row, so the check has to try creating a file and meets
             // the failure there.
             files.FailNext(FileOperation::Create, EROFS);
         },                                                                                                      EROFS },
        {"a link to a directory",
         [](const fs::path& r,                                           test::TestFileSystem&) {
             fs::create_directory(r / "elsewhere");
             // The check must look at what the link leads to: the answer is the same as for a
             // directory of that name.
             fs::create_symlink("elsewhere", r / "TEST.LOG");
         },                                                                                                    EISDIR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& entry : fs::directory_iterator(root)) {
            // The rows share the name TEST.LOG, so each starts from an empty folder. For a link,
            // remove_all deletes the link and not its target.
            fs::remove_all(entry.path());
        }
        row.prepare(root, pc.files);
        EXPECT_EQ(ProbeWritable("TEST.LOG"), row.error);
        // The check leaves nothing behind and changes nothing.
        if (fs::is_regular_file(root / "TEST.LOG")) {
            // This also catches a TEST.LOG made by the check itself in the rows that start without
            // one: it would be found here without the "x".
            EXPECT_EQ(pc.files.ReadFile("TEST.LOG"), "x");
        }
        for (const auto& entry : fs::directory_iterator(root)) {
            // A name starting with a dot would be a temporary file left by the check.
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        }
    }
}

TEST_F(FileSafetyTest, TheWriteCheckFindsAReadOnlyFileSystem) {
    SmallFileSystem small(pc.files.Root(), 16 * 1024);
    if (!small.Mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.Reason()
                     << "); run the tests as root to check a read-only file system";
    }
    // Written while the mount still allows it, so that the check meets both a file that exists
    // and, with TEST.LOG, one that would have to be created.
    pc.files.WriteFile("TEST.PAR", "lines\r\n");
    ASSERT_TRUE(small.Remount(true)) << std::strerror(errno);
    EXPECT_EQ(ProbeWritable("TEST.PAR"), EROFS);
    EXPECT_EQ(ProbeWritable("TEST.LOG"), EROFS);
    ASSERT_TRUE(small.Remount(false));
}
