// The voice keyer against a real output thread: messages end on the writer's thread while the
// foreground plays, replaces and stops them. The PTT requests then still alternate on and
// off, one on per spell of messages, and the last one is off.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/live/voice_wav.h"
#include "platform/process/reason.h"
#include "platform/process/services.h"
#include "platform/test/test_voice.h"
#include "platform/time/timer.h"
#include "platform/sound/voice.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "keyer/keying_driver.h"
#include "shared/key_code.h"
#include "support/platform_fixture.h"
#include "support/temp_dir.h"
#include "voice/voice_keyer.h"
#include "voice/wav_bytes.h"

namespace {

class VoiceKeyerThreadTest : public PlatformTest {
protected:
    void SetUp() override {
        ResetProgram();
        platform::services.rig = &rig;
        platform::SetPttOnRig(true);
    }
    void TearDown() override {
        platform::ResetVoiceOutput();
        platform::services.rig = nullptr;
    }
    platform::test::PttRecordingRig rig;
};

TEST_F(VoiceKeyerThreadTest, PttAlternatesWhileMessagesEndOnTheOutputsThread) {
    std::filesystem::create_directory(std::string(pc.files.Root()) + "/VOICE");
    for (int number : {1, 2, 3}) {
        // 10, 20 and 30 ms at 16 kHz.
        const std::vector<std::int16_t> samples(static_cast<std::size_t>(160 * number), 100);
        pc.files.WriteFile("VOICE/F" + std::to_string(number) + ".WAV",
                           voice_test::WavBytes(voice_test::Format(1, 1, 16000), samples));
    }
    test_support::TempDir dir;
    platform::live::VoiceWav wav;
    char problem[platform::ReasonSize] = "";
    ASSERT_TRUE(wav.Open(dir.File("v.wav"), {}, problem, sizeof problem)) << problem;
    platform::InstallVoiceOutput(&wav);
    voice::LoadVoiceMessages();
    ASSERT_TRUE(voice::MessageLoaded(3));

    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        const int choice = static_cast<int>(random() % 4);
        if (choice == 3) {
            StopSending();
        } else {
            voice::SendMessageKey(static_cast<std::uint8_t>(scan::F1 + choice));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 25));
    }
    // The last message ends by itself.
    for (int i = 0; i < 500; ++i) {
        {
            platform::HoldTicks hold(platform::tickLock);
            if (!voice::VoicePlayingHeld()) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(wav.Finish());

    ASSERT_FALSE(rig.log.empty());
    std::string expected;
    while (expected.size() < rig.log.size()) {
        expected += "ptt1 ptt0 ";
    }
    EXPECT_EQ(rig.log, expected);
}

} // namespace
