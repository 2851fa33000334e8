// The telnet bytes of a node cut into lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/line_splitter.h"

namespace {

// One callback of the splitter, with the text copied into a string so that it can be checked after
// Feed has returned.
struct Taken {
    std::string text;
    bool cut;
    bool binary;
};

// Returns just the lines that this one Feed completed. An unfinished rest stays in the splitter,
// so a test can call this again with the same splitter to go on with the line.
std::vector<Taken> Split(platform::net::LineSplitter& splitter, const std::string& bytes) {
    std::vector<Taken> lines;
    splitter.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                  [&](std::string_view text, bool cut, bool binary) {
                      lines.push_back({std::string(text), cut, binary});
                  });
    return lines;
}

TEST(LineSplitterTest, LineEndsTelnetCommandsAndPrompts) {
    platform::net::LineSplitter splitter;
    // FF FB 01 is a telnet option command, FF FA to FF F0 a subnegotiation, and both must vanish
    // from the text. FF FF is an escaped FF and leaves one such byte in the third line.
    const std::string bytes = std::string("\xFF\xFB\x01") + "Hello\r\nsecond\n\xFF\xFA\x18\x01\xFF\xF0" +
                              "third \xFF\xFF end\r\nlogin: ";
    const std::vector<Taken> lines = Split(splitter, bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Hello");
    EXPECT_EQ(lines[1].text, "second");
    EXPECT_EQ(lines[2].text, "third \xFF end");
    for (const Taken& line : lines) {
        EXPECT_FALSE(line.cut);
        EXPECT_FALSE(line.binary);
    }
    // A login prompt has no line end, so it is not delivered as a line and can be read only as
    // pending text.
    EXPECT_EQ(splitter.Pending(), "login: ");
    splitter.DropPending();
    EXPECT_EQ(splitter.Pending(), "");
}

TEST(LineSplitterTest, ALineSplitAcrossReadsIsOneLine) {
    platform::net::LineSplitter splitter;
    EXPECT_TRUE(Split(splitter, "DX de SP9ABC:   35").empty());
    const std::vector<Taken> lines = Split(splitter, "12.0  SP1XYZ\r\n");
    ASSERT_EQ(lines.size(), 1u);
    // The two reads are joined with nothing between them: "35" and "12.0" become "3512.0".
    EXPECT_EQ(lines[0].text, "DX de SP9ABC:   3512.0  SP1XYZ");
}

TEST(LineSplitterTest, AnOverlongLineIsCutAndTheNextLineIsWhole) {
    platform::net::LineSplitter splitter;
    const std::string huge(100 * 1024, 'A');
    const std::vector<Taken> lines = Split(splitter, huge + "\nshort\n");
    ASSERT_EQ(lines.size(), 2u);
    // The rest of the long line up to its newline is dropped, so it does not turn up as further
    // lines.
    EXPECT_EQ(lines[0].text.size(), platform::net::LineSplitter::MaxLineLength);
    EXPECT_TRUE(lines[0].cut);
    EXPECT_EQ(lines[1].text, "short");
    EXPECT_FALSE(lines[1].cut);
}

TEST(LineSplitterTest, ALineOfExactlyTheLimitIsNotCut) {
    platform::net::LineSplitter splitter;
    const std::string full(platform::net::LineSplitter::MaxLineLength, 'B');
    // The carriage return must not count towards the limit, or this line would be cut.
    const std::vector<Taken> lines = Split(splitter, full + "\r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].cut);
    EXPECT_EQ(lines[0].text, full);
}

TEST(LineSplitterTest, ControlBytesMarkTheLineBinary) {
    platform::net::LineSplitter splitter;
    // The literal is split after \x02 because c and d are hexadecimal digits and would be read
    // into the escape. The control bytes are left out of the text; the tab of the second line does
    // not make it binary.
    const std::vector<Taken> lines = Split(splitter, "ab\x01\x02" "cd\n\tok\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].binary);
    EXPECT_EQ(lines[0].text, "abcd");
    EXPECT_FALSE(lines[1].binary);
}

} // namespace
