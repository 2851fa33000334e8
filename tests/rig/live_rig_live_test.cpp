// The rig thread against hamlib's dummy radio served by a real rigctld: PTT, tuning and the
// radio's keyer carried out by the thread, read back with rigctl, and the PTT released when
// the thread stops.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "console/platform/live/live_rig.h"
#include "console/platform/reason.h"

namespace {

using platform::RigMode;
using platform::RigTuneMode;
using platform::live::LiveRig;
using platform::live::RigTarget;

// The shell finds both programs by `command -v` and prints nothing; the && makes the exit status 0
// only when both are on the path.
bool HaveTools() {
    return std::system("command -v rigctld >/dev/null 2>&1 && command -v rigctl >/dev/null 2>&1") ==
           0;
}

// The output of a shell command, its last line end removed.
std::string Output(const std::string& command) {
    // Stays empty when the pipe cannot be opened or the command prints nothing, so callers read an
    // empty string as no answer. Line ends inside the output are kept: a mode query gives "LSB", a
    // line feed and the passband.
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            text += buffer;
        }
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

class LiveRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::live::RigControlBuilt() || !HaveTools()) {
            GTEST_SKIP() << "needs rig control and rigctld/rigctl (Debian libhamlib-utils)";
        }
        port_ = 20000 + static_cast<int>(getpid() % 20000);
        daemon_ = fork();
        if (daemon_ == 0) {
            const std::string port = std::to_string(port_);
            // Without -P the dummy radio has no PTT and refuses it, as a radio without one.
            const char* ptt = CatPtt() ? "RIG" : "NONE";
            execlp("rigctld", "rigctld", "-m", "1", "-P", ptt, "-T", "127.0.0.1", "-t",
                   port.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 50 && Rigctl("f").empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_FALSE(Rigctl("f").empty()) << "rigctld did not start";
        char reason[platform::ReasonSize] = "";
        ASSERT_TRUE(platform::live::ParseRigctldTarget("127.0.0.1:" + std::to_string(port_),
                                                       target_, reason, sizeof reason))
            << reason;
    }
    virtual bool CatPtt() const { return true; }
    void TearDown() override {
        if (daemon_ > 0) {
            kill(daemon_, SIGCONT);
            kill(daemon_, SIGTERM);
            waitpid(daemon_, nullptr, 0);
        }
    }
    // The thread started and the radio answering.
    void Start(LiveRig& rig) const {
        char reason[platform::ReasonSize] = "";
        ASSERT_TRUE(rig.Start(target_, reason, sizeof reason)) << reason;
        ASSERT_TRUE(rig.FreshReading(2000).answering);
    }
    std::string Rigctl(const std::string& commands) const {
        return Output("rigctl -m 2 -r 127.0.0.1:" + std::to_string(port_) + " " + commands +
                      " 2>/dev/null");
    }
    // Waits up to 5 s for rigctl to answer the command with the text.
    bool WaitFor(const std::string& commands, const std::string& answer) const {
        for (int i = 0; i < 100; ++i) {
            if (Rigctl(commands) == answer) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Waits up to millis for rigctl to read the PTT as level; then it must stay so for a
    // second (a command the daemon took late must not key it again).
    ::testing::AssertionResult PttSettlesAt(const std::string& level, int millis) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
        while (Rigctl("t") != level) {
            if (std::chrono::steady_clock::now() > end) {
                return ::testing::AssertionFailure() << "the PTT did not read " << level
                                                     << " within " << millis << " ms";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (Rigctl("t") != level) {
            return ::testing::AssertionFailure() << "the PTT read " << level << ", then not";
        }
        return ::testing::AssertionSuccess();
    }
    void Pause(int millis) const {
        std::this_thread::sleep_for(std::chrono::milliseconds(millis));
    }

    RigTarget target_;
    // Above zero only once a daemon has been forked; TearDown relies on this, since kill with -1
    // would signal every process the user may signal.
    pid_t daemon_ = -1;
    int port_ = 0;
};

} // namespace

TEST_F(LiveRigTest, PttIsSetByTheThreadAndReleasedWhenItStops) {
    LiveRig rig;
    ASSERT_NO_FATAL_FAILURE(Start(rig));
    rig.SetPtt(true);
    EXPECT_TRUE(WaitFor("t", "1"));
    rig.SetPtt(false);
    EXPECT_TRUE(WaitFor("t", "0"));
    rig.SetPtt(true);
    EXPECT_TRUE(WaitFor("t", "1"));
    rig.Stop();
    // Asked once, without WaitFor: the PTT must already be off when Stop returns.
    EXPECT_EQ(Rigctl("t"), "0");
}

TEST_F(LiveRigTest, TuningIsCarriedOutAndTheReadingFollowsAtOnce) {
    LiveRig rig;
    ASSERT_NO_FATAL_FAILURE(Start(rig));
    rig.Tune(7'025'000, RigTuneMode::Cw);
    EXPECT_TRUE(WaitFor("f", "7025000"));
    const platform::RigReading reading = rig.FreshReading(2000);
    EXPECT_EQ(reading.frequencyHz, 7'025'000);
    EXPECT_EQ(reading.mode, RigMode::Cw);
    EXPECT_EQ(reading.tunesDone, 1U);
    rig.Tune(3'700'000, RigTuneMode::Lsb);
    EXPECT_TRUE(WaitFor("f", "3700000"));
    EXPECT_EQ(Rigctl("m").substr(0, 4), "LSB\n"); // then the passband, left as it was
    rig.Stop();
}

TEST_F(LiveRigTest, AFreshReadingSeesAChangeMadeJustBefore) {
    LiveRig rig;
    ASSERT_NO_FATAL_FAILURE(Start(rig));
    // Output returns only after rigctl has ended, so the radio has changed before the reading is
    // asked for. A reading kept from earlier would still show the old frequency.
    Rigctl("F 3512000 M CW 0");
    EXPECT_EQ(rig.FreshReading(2000).frequencyHz, 3'512'000);
    Rigctl("F 7012000");
    EXPECT_EQ(rig.FreshReading(2000).frequencyHz, 7'012'000);
    rig.Stop();
}

TEST_F(LiveRigTest, TheKeyerSpeedIsSetOnTheRadio) {
    LiveRig rig;
    ASSERT_NO_FATAL_FAILURE(Start(rig));
    EXPECT_TRUE(rig.SendMorse('E', 27));
    EXPECT_TRUE(WaitFor("l KEYSPD", "27"));
    rig.StopMorse();
    rig.Stop();
}

TEST_F(LiveRigTest, APttLeftOnBeforeTheStartGoesOffAtTheFirstConnection) {
    // An earlier run killed with the PTT on: the radio is still transmitting.
    ASSERT_EQ(Rigctl("T 1"), "");
    ASSERT_EQ(Rigctl("t"), "1");
    LiveRig rig;
    ASSERT_NO_FATAL_FAILURE(Start(rig));
    EXPECT_TRUE(PttSettlesAt("0", 1000));
    rig.Stop();
}

// The daemon stopped (SIGSTOP) for about 2 s at each moment of a voice message and resumed:
// the PTT reads 0 within a second of the link being back, and after the stop of the thread.
TEST_F(LiveRigTest, ThePttGoesOffOnceAStalledLinkIsBackAtEveryMomentOfAMessage) {
    enum class Moment { BeforePttOn, During, AtItsEnd };
    struct Round {
        const char* name;
        Moment moment;
    };
    const Round rounds[] = {
        {"stalled before the PTT on, the message ends during the stall", Moment::BeforePttOn},
        {"stalled while the message plays, it ends during the stall", Moment::During},
        {"stalled just as the message ends", Moment::AtItsEnd},
    };
    LiveRig rig;
    ASSERT_NO_FATAL_FAILURE(Start(rig));
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        if (round.moment != Moment::BeforePttOn) {
            rig.SetPtt(true);
            ASSERT_TRUE(WaitFor("t", "1"));
        }
        kill(daemon_, SIGSTOP);
        if (round.moment == Moment::BeforePttOn) {
            rig.SetPtt(true);
            Pause(700);
        } else if (round.moment == Moment::During) {
            Pause(700);
        }
        rig.SetPtt(false);
        Pause(round.moment == Moment::AtItsEnd ? 2000 : 1300);
        kill(daemon_, SIGCONT);
        EXPECT_TRUE(PttSettlesAt("0", 1000));
        ASSERT_TRUE(rig.FreshReading(3000).answering || rig.FreshReading(3000).answering);
    }
    rig.Stop();
    EXPECT_EQ(Rigctl("t"), "0");
}

TEST_F(LiveRigTest, TheStopWaitsForThePttOffWhenTheLinkIsLostWithItOn) {
    LiveRig rig;
    ASSERT_NO_FATAL_FAILURE(Start(rig));
    rig.SetPtt(true);
    ASSERT_TRUE(WaitFor("t", "1"));
    EXPECT_TRUE(rig.WaitPttSettled(1000));
    // The link stalls long enough to count as lost, and is back just before the exit.
    kill(daemon_, SIGSTOP);
    Pause(2000);
    kill(daemon_, SIGCONT);
    rig.Stop();
    EXPECT_EQ(Rigctl("t"), "0");
}

class LiveRigWithoutPttTest : public LiveRigTest {
protected:
    bool CatPtt() const override { return false; }
};

TEST_F(LiveRigWithoutPttTest, ARefusedPttIsToldAndNotAskedAgain) {
    LiveRig rig;
    ASSERT_NO_FATAL_FAILURE(Start(rig));
    // The PTT off of the first connection, refused, is no news: nothing keys the radio.
    EXPECT_EQ(rig.Latest().refusals, 0U);
    rig.SetPtt(true);
    EXPECT_FALSE(rig.WaitPttSettled(2000));
    EXPECT_EQ(rig.FreshReading(2000).refusals, platform::rig_refusal::Ptt);
    rig.SetPtt(false);
    EXPECT_TRUE(rig.WaitPttSettled(2000));
    rig.Stop();
}
