// Lines appended to the side files (the callsign database, the contact frequencies, the
// journal of corrections) by two programs at once.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "console/platform/line_append.h"
#include "support/platform_fixture.h"

namespace {

using LineAppendTest = PlatformTest;

constexpr int LinesPerProgram = 300;

std::string LearnedLine(char program, int n) {
    return std::string("SP") + program + std::to_string(n) + std::string(10, ' ') + "JO90AB";
}

// Appends its lines once the pipe says go, and ends with 0 when every append succeeded.
pid_t StartAppender(int goFd, char program) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    char go = 0;
    const bool started = read(goFd, &go, 1) == 1;
    int failures = started ? 0 : 1;
    for (int n = 0; n < LinesPerProgram; ++n) {
        failures += platform::AppendLine("TL_HF.DAT", LearnedLine(program, n)) != 0 ? 1 : 0;
    }
    _exit(failures == 0 ? 0 : 1);
}

} // namespace

// Two programs learning into one database at the same moment: every line reaches the file
// whole, on its own line, and no line is merged with another or doubled.
TEST_F(LineAppendTest, TwoProgramsAppendingAtOnceLoseNoLine) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t first = StartAppender(go[0], 'A');
    const pid_t second = StartAppender(go[0], 'B');
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    close(go[0]);
    close(go[1]);
    for (const pid_t pid : {first, second}) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an append failed";
    }

    const std::string file = pc.files.ReadFile("TL_HF.DAT");
    std::set<std::string> expected;
    for (int n = 0; n < LinesPerProgram; ++n) {
        expected.insert(LearnedLine('A', n));
        expected.insert(LearnedLine('B', n));
    }
    std::multiset<std::string> found;
    std::size_t start = 0;
    while (start < file.size()) {
        const std::size_t end = file.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "the file ends inside a line";
        found.insert(file.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(found.size(), expected.size());
    for (const std::string& line : found) {
        EXPECT_EQ(expected.count(line), 1U) << "a merged or broken line: '" << line << "'";
    }
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
}
