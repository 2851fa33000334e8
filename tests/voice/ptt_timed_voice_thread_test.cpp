// The voice output that times the radio's PTT around the audio, on its own thread: a message
// starts once the radio has taken the PTT and the lead has passed, the PTT is held for the
// tail after the end, and a stop releases it at once.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/platform/rig.h"
#include "platform/sound/live/ptt_timed_voice.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::live::PttTimedVoice;
using platform::live::PttTiming;

long MillisSince(Clock::time_point start, Clock::time_point at) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(at - start).count());
}

// What reaches the output and the radio, with the time of each: "play 7", "stop", "ptt1".
struct Events {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, Clock::time_point>> list;

    void Add(const std::string& event) {
        std::lock_guard lock(mutex);
        list.emplace_back(event, Clock::now());
        changed.notify_all();
    }
    // The time of the first event so named, waiting up to 2 s for it; nullopt without it.
    std::optional<Clock::time_point> WaitFor(const std::string& event) {
        std::unique_lock lock(mutex);
        std::optional<Clock::time_point> at;
        changed.wait_for(lock, std::chrono::seconds(2), [&] {
            for (const auto& [name, time] : list) {
                if (name == event) {
                    at = time;
                    return true;
                }
            }
            return false;
        });
        return at;
    }
    std::string Names() {
        std::lock_guard lock(mutex);
        std::string names;
        for (const auto& entry : list) {
            names += entry.first + " ";
        }
        return names;
    }
};

class RecordingOutput final : public platform::live::LiveVoiceOutput {
public:
    explicit RecordingOutput(Events& events) : events_(events) {}
    std::uint32_t SampleRateHz() const override { return 16000; }
    void Play(std::span<const std::int16_t> /*samples*/, std::uint32_t id) override {
        events_.Add("play " + std::to_string(id));
    }
    void Stop() override { events_.Add("stop"); }

private:
    Events& events_;
};

// A radio that takes the PTT settleMillis after it is asked, or refuses it.
class SlowRig final : public platform::Rig {
public:
    explicit SlowRig(Events& events) : events_(events) {}
    bool TakeChange(platform::RigReading& /*reading*/) override { return false; }
    platform::RigReading Latest() override { return {}; }
    platform::RigReading FreshReading(int /*waitMillis*/) override { return {}; }
    void SetPtt(bool on) override { events_.Add(on ? "ptt1" : "ptt0"); }
    bool WaitPttSettled(int waitMillis) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(settleMillis, waitMillis)));
        return takes;
    }
    void Tune(std::int64_t /*frequencyHz*/, platform::RigTuneMode /*mode*/) override {}
    bool SendMorse(char /*character*/, std::uint8_t /*speedWpm*/) override { return true; }
    void StopMorse() override {}

    int settleMillis = 40;
    bool takes = true;

private:
    Events& events_;
};

class PttTimedVoiceTest : public ::testing::Test {
protected:
    void Open(PttTiming timing) {
        voice_ = std::make_unique<PttTimedVoice>(std::make_unique<RecordingOutput>(events_),
                                                 rig_, timing);
    }
    // A message started as the voice keyer starts one: played, then the PTT asked.
    void Start(std::uint32_t id) {
        voice_->Play(samples_, id);
        voice_->KeyPtt(true);
    }

    Events events_;
    SlowRig rig_{events_};
    std::vector<std::int16_t> samples_ = std::vector<std::int16_t>(160, 100);
    std::unique_ptr<PttTimedVoice> voice_;
};

TEST_F(PttTimedVoiceTest, TheAudioStartsTheLeadAfterTheRadioTookThePtt) {
    struct Row {
        const char* name;
        bool takes;
    };
    for (const Row row : {Row{"the radio takes the PTT", true},
                          Row{"the radio refuses it (VOX may key)", false}}) {
        SCOPED_TRACE(row.name);
        events_.list.clear();
        rig_.takes = row.takes;
        Open({100, 0});
        Start(1);
        const auto ptt = events_.WaitFor("ptt1");
        const auto play = events_.WaitFor("play 1");
        ASSERT_TRUE(ptt && play) << events_.Names();
        // 40 ms for the radio, then 100 ms of lead.
        EXPECT_GE(MillisSince(*ptt, *play), 140);
        EXPECT_LT(MillisSince(*ptt, *play), 600);
        voice_->KeyPtt(false);
        ASSERT_TRUE(events_.WaitFor("ptt0"));
        voice_->Finish();
    }
}

TEST_F(PttTimedVoiceTest, AMessageThatReplacesAPlayingOneStartsAtOnce) {
    Open({100, 0});
    Start(1);
    ASSERT_TRUE(events_.WaitFor("play 1"));
    const auto before = Clock::now();
    voice_->Play(samples_, 2);
    const auto play = events_.WaitFor("play 2");
    ASSERT_TRUE(play);
    EXPECT_LT(MillisSince(before, *play), 50);
    EXPECT_EQ(events_.Names(), "ptt1 play 1 play 2 ");
}

TEST_F(PttTimedVoiceTest, AStopDuringTheLeadPlaysNothingAndReleasesThePtt) {
    Open({300, 500});
    Start(1);
    ASSERT_TRUE(events_.WaitFor("ptt1"));
    voice_->Stop();
    voice_->KeyPtt(false);
    ASSERT_TRUE(events_.WaitFor("ptt0"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(events_.Names(), "ptt1 stop ptt0 ");
}

TEST_F(PttTimedVoiceTest, ThePttIsHeldForTheTailAndAMessageWithinItPlaysAtOnce) {
    Open({50, 200});
    Start(1);
    ASSERT_TRUE(events_.WaitFor("play 1"));
    // The end of the message, as the voice keyer tells it.
    auto ended = Clock::now();
    voice_->KeyPtt(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(events_.Names(), "ptt1 play 1 ");
    // A new message within the tail: the PTT is still on.
    const auto started = Clock::now();
    Start(2);
    const auto play = events_.WaitFor("play 2");
    ASSERT_TRUE(play);
    EXPECT_LT(MillisSince(started, *play), 40);
    ended = Clock::now();
    voice_->KeyPtt(false);
    const auto off = events_.WaitFor("ptt0");
    ASSERT_TRUE(off);
    EXPECT_GE(MillisSince(ended, *off), 200);
    EXPECT_LT(MillisSince(ended, *off), 600);
    EXPECT_EQ(events_.Names(), "ptt1 play 1 play 2 ptt0 ");
}

TEST_F(PttTimedVoiceTest, AStopReleasesThePttWithoutItsTail) {
    Open({50, 1000});
    Start(1);
    ASSERT_TRUE(events_.WaitFor("play 1"));
    const auto before = Clock::now();
    voice_->Stop();
    voice_->KeyPtt(false);
    const auto off = events_.WaitFor("ptt0");
    ASSERT_TRUE(off);
    EXPECT_LT(MillisSince(before, *off), 50);
}

TEST(PttMillisTest, TheOptionsTakeMillisecondsInTheirRange) {
    struct Row {
        const char* text;
        bool taken;
        int millis;
    };
    const Row rows[] = {{"0", true, 0},      {"100", true, 100}, {"2000", true, 2000},
                        {"2001", false, 7},  {"-5", false, 7},   {"10ms", false, 7},
                        {"", false, 7},      {"+5", false, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int millis = 7;
        char reason[200] = "";
        EXPECT_EQ(platform::live::ParsePttMillis("--ptt-delay", row.text, millis, reason,
                                                 sizeof reason),
                  row.taken);
        EXPECT_EQ(millis, row.millis);
        if (!row.taken) {
            EXPECT_NE(std::string(reason).find("--ptt-delay takes milliseconds"),
                      std::string::npos)
                << reason;
        }
    }
}

} // namespace
