// The contest lock at the start: a contest open in another program is refused and nothing is
// touched, a lock without a holder is taken over, the lock goes with the program's end.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>
#include <cerrno>

#include "platform/process/exit_codes.h"
#include "platform/process/exit_path.h"
#include "platform/process/runtime_error.h"
#include "platform/terminal/text_page.h"
#include "core/contact_frequencies.h"
#include "platform/sound/speaker.h"
#include "core/contest_params.h"
#include "core/contest_setup.h"
#include "core/installed_files.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/param_file.h"
#include "core/program_state.h"
#include "core/start_refusal.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "logging_fixture.h"
#include "startup_support.h"

// Another program on the contest: its own open of the lock file, locked as the program
// locks it, with its process id in the file.
class OtherProgramOnTheContest {
public:
    OtherProgramOnTheContest(const std::string& path, const char* pidText) {
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        locked_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &whole) == 0 && ftruncate(fd_, 0) == 0 &&
                  write(fd_, pidText, std::strlen(pidText)) >= 0;
    }
    ~OtherProgramOnTheContest() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    OtherProgramOnTheContest(const OtherProgramOnTheContest&) = delete;
    OtherProgramOnTheContest& operator=(const OtherProgramOnTheContest&) = delete;
    bool Locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// A start on a contest that another program holds stops before it touches a file: the log,
// the parameter file and a temporary file left by a cut rewrite are as they were, and the
// reason names the contest and the other program's process id where the lock file has one.
TEST_F(LoggingTest, AContestOpenInAnotherProgramIsRefusedAndNothingIsTouched) {
    struct Row {
        const char* name;
        const char* pidText;
        const char* firstLine;
        const char* told;
    };
    const Row rows[] = {
        {"with the other's process id", "4321\n",
         "BLAD! Zawody TEST sa otwarte w innym programie (process 4321)",
         "talmir: the contest TEST is open in another talmir (process 4321); two programs on\n"
         "one contest would write over each other's contacts. Nothing was changed.\n"},
        {"without one", "",
         "BLAD! Zawody TEST sa otwarte w innym programie",
         "talmir: the contest TEST is open in another talmir; two programs on\n"
         "one contest would write over each other's contacts. Nothing was changed.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        const std::string log = NumberedLog(3);
        ExistingContest(log);
        pc.files.WriteFile(".TEST.LOG.AbC123", "half a rewrite");
        OtherProgramOnTheContest other(std::string(pc.files.Root()) + "/TEST.LCK", row.pidText);
        ASSERT_TRUE(other.Locked());
        const Names before = pc.files.Names();
        pc.keyboard.Press(KeyEnter);
        EXPECT_EQ(RunToEnd(), platform::ExitContestInUse);
        EXPECT_EQ(RowText(1).substr(0, std::strlen(row.firstLine)), row.firstLine);
        EXPECT_EQ(ScreenText(2, 2), "Wykonanie programu wstrzymane.");
        EXPECT_EQ(pc.program.ExitMessage(), row.told);
        EXPECT_EQ(pc.files.Names(), before);
        EXPECT_EQ(LogBytes(), log);
        EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), ParamFile());
        EXPECT_EQ(pc.files.ReadFile(".TEST.LOG.AbC123"), "half a rewrite");
        EXPECT_EQ(pc.files.ReadFile("TEST.LCK"), row.pidText) << "the other's file as it was";
        // A termination signal now writes nothing either.
        platform::RunExitStage(platform::ExitStage::SaveFiles, platform::ExitReason::Signal);
        EXPECT_EQ(LogBytes(), log);
        std::filesystem::remove(std::string(pc.files.Root()) + "/.TEST.LOG.AbC123");
    }
}

// A lock file left by a program that ended (its lock went with it) is no obstacle: the start
// takes the lock and writes its own process id into the file; a second program then finds
// the contest held.
TEST_F(LoggingTest, ALockFileWithoutAHolderIsTakenOver) {
    ExistingContest(NumberedLog(2));
    pc.files.WriteFile("test.lck", "99999\n"); // any letter case, as the other files
    RunUntilIdle();
    EXPECT_EQ(logTable.newIndex, 3);
    EXPECT_EQ(pc.files.ReadFile("test.lck"), std::to_string(getpid()) + "\n");
    OtherProgramOnTheContest other(std::string(pc.files.Root()) + "/test.lck", "");
    EXPECT_FALSE(other.Locked()) << "held for the whole run";
}

// The end of the program removes the lock file, after the files are saved; a stop of the
// start-up (here a log too big for memory) leaves the directory as it was.
TEST_F(LoggingTest, TheLockFileGoesWithTheProgramsEnd) {
    ExistingContest(NumberedLog(2));
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_FALSE(pc.files.Exists("TEST.LCK"));

    Restart();
    const Names before = pc.files.Names();
    pc.memory.SetLargestFreeBlock(100); // room for one record
    pc.keyboard.Press(KeyEnter);
    EXPECT_EQ(RunToEnd(), platform::ExitLogTooBig);
    EXPECT_EQ(pc.files.Names(), before);
}
