// The login to a DX cluster node and what each answer of the node leads to.
#include <gtest/gtest.h>

#include "bandmap/cluster_session.h"

namespace {

// SetUp sends no text to the session, so a test starts before the first prompt, in AwaitPrompt. A
// test that needs a second connection calls StartClusterSession again on the same object.
class ClusterSessionTest : public ::testing::Test {
protected:
    void SetUp() override { StartClusterSession(session, "SP1ABC"); }
    ClusterSession session;
};

TEST_F(ClusterSessionTest, TheCallAnswersEachPromptOfTheRealNodes) {
    for (const char* prompt : {"login: ", "Please enter your call: ", "Enter your callsign: "}) {
        SCOPED_TRACE(prompt);
        // The answer moves the session to CallSent, where a further login prompt counts as a
        // refusal, so every prompt of the list needs a session started anew.
        StartClusterSession(session, "SP1ABC");
        const ClusterStep step = ClusterPrompt(session, prompt);
        EXPECT_EQ(step.reply.View(), "SP1ABC\r\n");
        EXPECT_FALSE(step.drop);
        EXPECT_EQ(session.phase, ClusterPhase::CallSent);
    }
}

TEST_F(ClusterSessionTest, TheGreetingAfterTheCallIsTheLoginAndSpotsFollow) {
    ClusterPrompt(session, "login: ");
    // The two flags mark a line that was cut and one with binary content; both are false for an
    // ordinary line.
    const ClusterStep greeting = ClusterLine(session, "Hello Jan, this is SP9NODE in Krakow", false, false);
    EXPECT_TRUE(greeting.loggedIn);
    EXPECT_FALSE(greeting.spot);
    const ClusterStep spot =
        ClusterLine(session, "DX de SP9ABC:     3512.0  SP1XYZ       CQ TEST           1234Z", false, false);
    ASSERT_TRUE(spot.spot);
    EXPECT_EQ(spot.spotTaken.call.View(), "SP1XYZ");
    EXPECT_FALSE(spot.loggedIn);
}

TEST_F(ClusterSessionTest, NoSpotIsTakenBeforeTheLogin) {
    const ClusterStep step =
        ClusterLine(session, "DX de SP9ABC:     3512.0  SP1XYZ       CQ TEST           1234Z", false, false);
    EXPECT_FALSE(step.spot);
    EXPECT_EQ(session.phase, ClusterPhase::AwaitPrompt);
}

TEST_F(ClusterSessionTest, RefusalsDropTheConnection) {
    struct Row {
        const char* name;
        const char* afterCall;
        bool asLine;
    } rows[] = {
        {"said sorry", "Sorry, SP1ABC is not a valid callsign", true},
        {"asked again", "login: ", false},
        {"asked again in a line", "login:", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartClusterSession(session, "SP1ABC");
        ClusterPrompt(session, "login: ");
        // A login prompt can arrive with or without a line end, so the repeated question goes
        // through both entry points: ClusterPrompt for the open text, ClusterLine for the complete
        // line.
        const ClusterStep step = row.asLine ? ClusterLine(session, row.afterCall, false, false)
                                            : ClusterPrompt(session, row.afterCall);
        EXPECT_TRUE(step.drop);
        EXPECT_TRUE(step.reply.Empty());
        EXPECT_EQ(session.phase, ClusterPhase::Refused);
        // The refusal outlasts the drop: when the connection closes afterwards, it still counts as
        // a refused login.
        EXPECT_TRUE(ClusterClosedRefuses(session));
    }
}

// The answer follows the phase: false in AwaitPrompt, true in CallSent, false again once the
// greeting has logged the session in.
TEST_F(ClusterSessionTest, AClosedConnectionRefusesOnlyRightAfterTheCall) {
    EXPECT_FALSE(ClusterClosedRefuses(session));
    ClusterPrompt(session, "login: ");
    EXPECT_TRUE(ClusterClosedRefuses(session));
    ClusterLine(session, "Welcome", false, false);
    EXPECT_FALSE(ClusterClosedRefuses(session));
}

TEST_F(ClusterSessionTest, GarbageAndCutLinesDropTheConnectionAndAreNeverSpots) {
    ClusterPrompt(session, "login: ");
    ClusterLine(session, "Welcome", false, false);
    // A well-formed spot, so only the flag passed with it can be the reason that it is not taken.
    const char* spot = "DX de SP9ABC:     3512.0  SP1XYZ       CQ TEST           1234Z";
    const ClusterStep cut = ClusterLine(session, spot, true, false);
    EXPECT_FALSE(cut.spot);
    EXPECT_TRUE(cut.drop);
    EXPECT_EQ(session.phase, ClusterPhase::Garbage);

    // Garbage lasts until the session is started again, so the binary case needs a new login of
    // its own.
    StartClusterSession(session, "SP1ABC");
    ClusterPrompt(session, "login: ");
    ClusterLine(session, "Welcome", false, false);
    const ClusterStep binary = ClusterLine(session, spot, false, true);
    EXPECT_FALSE(binary.spot);
    EXPECT_TRUE(binary.drop);
    // Whatever follows in the same connection is not taken either.
    EXPECT_FALSE(ClusterLine(session, spot, false, false).spot);
}

TEST_F(ClusterSessionTest, APromptAfterTheLoginIsNoSecondCall) {
    ClusterPrompt(session, "login: ");
    ClusterLine(session, "Welcome", false, false);
    EXPECT_TRUE(ClusterPrompt(session, "login: ").reply.Empty());
    EXPECT_EQ(session.phase, ClusterPhase::LoggedIn);
}

} // namespace
