// HOST[:PORT] of the options and the rotator daemon's answers.
#include <gtest/gtest.h>

#include "console/platform/reason.h"
#include "platform/net/net_target.h"
#include "platform/net/rotctld_protocol.h"

namespace {

TEST(NetTargetTest, HostsAndPorts) {
    // Rows without a port expect 7300, the default handed to the parser. The brackets keep the
    // colons of an IPv6 address apart from the port's colon and are not part of the host. A port
    // must be 1 to 65535 with nothing after it.
    struct Row {
        const char* text;
        bool ok;
        const char* host;
        unsigned port;
    } rows[] = {
        {"localhost", true, "localhost", 7300},
        {"127.0.0.1:7373", true, "127.0.0.1", 7373},
        {"[::1]:8000", true, "::1", 8000},
        {"[::1]", true, "::1", 7300},
        {"node.example.org:65535", true, "node.example.org", 65535},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:7x", false, "", 0},
        {"host:", false, "", 0},
        {":7300", false, "", 0},
        {"", false, "", 0},
        {"[::1", false, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        platform::net::NetTarget target;
        char reason[platform::ReasonSize] = "";
        // ASSERT stops at a wrong verdict, since the target's fields have no expected value after
        // a refusal.
        ASSERT_EQ(platform::net::ParseNetTarget(row.text, 7300, "cluster", target, reason, sizeof reason), row.ok);
        if (row.ok) {
            EXPECT_EQ(target.host.View(), row.host);
            EXPECT_EQ(target.port, row.port);
        } else {
            // The reason must name the option at fault; the parser builds "--cluster" from the
            // plain "cluster" passed in.
            EXPECT_NE(std::string_view(reason).find("--cluster"), std::string_view::npos) << reason;
        }
    }
}

TEST(RotctldProtocolTest, AnswersOfTheDaemon) {
    using platform::net::PositionDegrees;
    using platform::net::ReportCode;
    // Fractions are rounded to the nearest degree, so 123.4 gives 123 and 123.5 gives 124. A
    // trailing carriage return is accepted.
    EXPECT_EQ(PositionDegrees("123.400000"), 123);
    EXPECT_EQ(PositionDegrees("123.500000"), 124);
    EXPECT_EQ(PositionDegrees("0.000000\r"), 0);
    EXPECT_EQ(PositionDegrees("-10.0"), -10);
    EXPECT_EQ(PositionDegrees("RPRT -1"), std::nullopt);
    EXPECT_EQ(PositionDegrees("12a"), std::nullopt);
    EXPECT_EQ(PositionDegrees("99999"), std::nullopt);
    // The two parsers exclude each other: a report line is no position and a position is no
    // report, so a caller can tell the answers apart.
    EXPECT_EQ(ReportCode("RPRT 0"), 0);
    EXPECT_EQ(ReportCode("RPRT -8\r"), -8);
    EXPECT_EQ(ReportCode("RPRT x"), std::nullopt);
    EXPECT_EQ(ReportCode("180.0"), std::nullopt);
}

TEST(RotctldProtocolTest, TheTurnRequestFoldsTheAzimuth) {
    char text[32];
    // 371 - 360 = 11 is the azimuth sent, followed by elevation 0. The view is built from the
    // returned length, which takes in the newline.
    const std::size_t n = platform::net::FormatTurnRequest(371, text, sizeof text);
    EXPECT_EQ(std::string_view(text, n), "P 11 0\n");
    EXPECT_EQ(platform::net::FoldAzimuth(-1), 359);
    EXPECT_EQ(platform::net::FoldAzimuth(360), 0);
}

} // namespace
