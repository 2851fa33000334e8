// The voice keyer on the test platform: which key plays which message in which mode, what
// stops it, the PTT around it, the panel's indicator, the automatic CQ and the start-up's
// notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/main_screen.h"
#include "platform/process/services.h"
#include "platform/test/screen_reader.h"
#include "platform/test/test_voice.h"
#include "platform/sound/voice.h"
#include "core/program_state.h"
#include "keyer/keyer_test_support.h"
#include "shared/key_code.h"
#include "voice/voice_keyer.h"
#include "voice/wav_bytes.h"
#include "commands/keyer_commands.h"
#include "keyer/keyboard_cw.h"

namespace {

using keyer_test::Com1Register;
using platform::test::RowText;

// Closes the CQ text in the send queue; the tests append it to the text they expect, or look for
// it as the last character.
constexpr char End = CqEndMark;

// Each test starts in SSB on 80 m with the CW texts of SP9XYZ, a port for CW and a rig that
// records its PTT. What the keyer did can then be read in four places: output for the voice,
// rig.log for the PTT, sendQueue for CW and the panel's six indicator cells.
class VoiceKeyerTest : public keyer_test::KeyerTest {
protected:
    // The PTT reaches rig.log only with both the rig installed and SetPttOnRig on; the switch is
    // set for each test because one of them turns it off. The band and mode are told twice, to
    // programState and to NoteLineModeHeld, and have to agree for the automatic CQ.
    void SetUp() override {
        KeyerTest::SetUp();
        SetDefaultCwBuffers("SP9XYZ");
        UsePort(1, 0, Com1Register);
        Install();
        platform::services.rig = &rig;
        platform::SetPttOnRig(true);
        programState.currentBand = 1;
        programState.currentMode = 1;
        voice::NoteLineModeHeld(1, 1);
    }

    // The platform holds pointers to output and rig, which are members of this fixture and die
    // soon after, so both are withdrawn first. The base tear-down comes last, undoing the steps of
    // SetUp in reverse.
    void TearDown() override {
        platform::ResetVoiceOutput();
        platform::services.rig = nullptr;
        KeyerTest::TearDown();
    }

    // Message files of n samples at 8 kHz each (the output's rate), sample values n.
    void WriteMessages(std::initializer_list<int> numbers) {
        // A folder that is already there is no error, so a test may write messages more than once.
        std::filesystem::create_directory(std::string(pc.files.Root()) + "/VOICE");
        for (int number : numbers) {
            // Number n gets 100 x n samples of value n, so a played message is known both by its
            // length and by its first sample: F3 is 300 samples of 3.
            const std::vector<std::int16_t> samples(static_cast<std::size_t>(100 * number),
                                                    static_cast<std::int16_t>(number));
            pc.files.WriteFile("VOICE/F" + std::to_string(number) + ".WAV",
                               voice_test::WavBytes(voice_test::Format(1, 1, 8000), samples));
        }
    }

    // The output is installed before loading because the messages are fitted to its sample rate
    // and the start-up notice depends on whether there is one. With withOutput false the files
    // exist but nothing can play them.
    void Load(std::initializer_list<int> numbers, bool withOutput = true) {
        WriteMessages(numbers);
        platform::InstallVoiceOutput(withOutput ? &output : nullptr);
        voice::LoadVoiceMessages();
    }

    // The message each Play started, by its samples' value.
    std::string PlayedMessages() const {
        std::string numbers;
        for (const auto& played : output.played) {
            // A message without samples is listed as 0, which no file of WriteMessages has,
            // instead of reading past an empty vector.
            numbers += std::to_string(played.samples.empty() ? 0 : played.samples[0]) + " ";
        }
        return numbers;
    }

    // Six cells, just enough for "GL.F10"; shorter names come back padded with a blank, and six
    // blanks mean that nothing plays.
    std::string Indicator() { return RowText(6, 54, 59); }

    // The same rate as the files WriteMessages makes, so their samples arrive unchanged in number
    // and value.
    platform::test::TestVoiceOutput output{8000};
    platform::test::PttRecordingRig rig;
};

TEST_F(VoiceKeyerTest, EveryMessageKeyPlaysItsMessageInSsb) {
    Load({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // No message is ended within the loop, so each key also replaces the message before it, and
    // F10 is still playing when the indicator is read afterwards.
    for (int number = 1; number <= 10; ++number) {
        SCOPED_TRACE("F" + std::to_string(number));
        output.played.clear();
        voice::SendMessageKey(static_cast<std::uint8_t>(scan::F1 + number - 1));
        ASSERT_EQ(output.played.size(), 1u);
        EXPECT_EQ(output.played[0].samples.size(), static_cast<std::size_t>(100 * number));
        EXPECT_EQ(output.played[0].samples[0], number);
        EXPECT_TRUE(sendQueue.Empty()) << "nothing keyed in CW";
    }
    EXPECT_EQ(Indicator(), "GL.F10");
}

TEST_F(VoiceKeyerTest, AMessageKeysThePttForItsLengthAndShowsItself) {
    Load({3});
    voice::SendMessageKey(scan::F3);
    EXPECT_EQ(rig.log, "ptt1 ");
    EXPECT_EQ(Indicator(), "GL.F3 ");
    output.EndLast();
    EXPECT_EQ(rig.log, "ptt1 ptt0 ");
    EXPECT_EQ(Indicator(), "      ");
    // The output may report an end again; without a message in play it must not release the PTT a
    // second time.
    output.EndLast(); // told twice: nothing more
    EXPECT_EQ(rig.log, "ptt1 ptt0 ");
}

TEST_F(VoiceKeyerTest, ThePanelDrawnAgainStillShowsTheMessage) {
    Load({4});
    voice::SendMessageKey(scan::F4);
    // Drawing the panel overwrites the indicator's cells, so they have to be filled again from
    // what is playing now, and left blank once it has ended.
    DrawStatusPanel("COM1", "");
    EXPECT_EQ(Indicator(), "GL.F4 ");
    output.EndLast();
    DrawStatusPanel("COM1", "");
    EXPECT_EQ(Indicator(), "      ");
}

TEST_F(VoiceKeyerTest, EscStopsItAtOnceAndReleasesThePtt) {
    Load({1});
    voice::SendMessageKey(scan::F1);
    // Called directly in place of the key. It has to stop the output and release the PTT itself,
    // without waiting for the output to report an end.
    StopSending();
    EXPECT_EQ(output.log, "play stop ");
    EXPECT_EQ(rig.log, "ptt1 ptt0 ");
    EXPECT_EQ(Indicator(), "      ");
    output.EndLast(); // the end of a stopped message changes nothing
    EXPECT_EQ(rig.log, "ptt1 ptt0 ");
}

TEST_F(VoiceKeyerTest, ANewMessageReplacesThePlayingOneWithThePttKept) {
    Load({1, 3});
    voice::SendMessageKey(scan::F1);
    voice::SendMessageKey(scan::F3);
    EXPECT_EQ(PlayedMessages(), "1 3 ");
    EXPECT_EQ(rig.log, "ptt1 ") << "the PTT stays on between them";
    // An output can report the end of a message after another has taken its place. The id tells
    // them apart: acting on F1's end here would drop the PTT in the middle of F3.
    platform::NoteVoiceEnded(output.played.front().id);
    EXPECT_EQ(rig.log, "ptt1 ") << "the replaced message's end is not F3's";
    output.EndLast();
    EXPECT_EQ(rig.log, "ptt1 ptt0 ");
}

TEST_F(VoiceKeyerTest, AKeyWithoutAMessageKeysCwAndStopsTheVoice) {
    Load({1});
    // Only F1 has a file, so F3 falls back to its CW text, and the voice side asks for no PTT.
    voice::SendMessageKey(scan::F3);
    EXPECT_TRUE(output.played.empty());
    EXPECT_EQ(sendQueue, "TU  SP9XYZ");
    EXPECT_EQ(rig.log, "");

    EmptySendQueue();
    voice::SendMessageKey(scan::F1);
    // F4 has no file either, but this time a message is playing: it must be stopped and its PTT
    // released before the CW text goes out.
    voice::SendMessageKey(scan::F4);
    EXPECT_EQ(output.log, "play stop ") << "the tone and a message never mix";
    EXPECT_EQ(rig.log, "ptt1 ptt0 ");
    EXPECT_EQ(sendQueue, "SP9XYZ");
}

TEST_F(VoiceKeyerTest, AMessageStopsTheCwBeingSent) {
    Load({3});
    voice::SendMessageKey(scan::F4);
    // Enough ticks for the first element of F4's CW to hold the key down. F3 must then lift the
    // key as well as empty the queue, or the tone would go on under the voice.
    EngineTicks(3);
    ASSERT_TRUE(KeyDown());
    voice::SendMessageKey(scan::F3);
    EXPECT_FALSE(KeyDown());
    EXPECT_TRUE(sendQueue.Empty());
    EXPECT_EQ(PlayedMessages(), "3 ");
}

TEST_F(VoiceKeyerTest, SpokenModesAreSsbAndFmOnTwoMetres) {
    Load({1});
    struct Row {
        const char* name;
        std::uint8_t band, mode;
        bool spoken;
    };
    // Bands are 1 for 80 m, 2 for 40 m and 3 for 2 m; modes are 1 for SSB, 2 for CW and 3 for FM.
    // The same F1 file is loaded throughout, so only the mode decides between voice and CW.
    const Row rows[] = {
        {"SSB on 80 m", 1, 1, true },
        {"SSB on 40 m", 2, 1, true },
        {"SSB on 2 m",  3, 1, true },
        {"FM on 2 m",   3, 3, true },
        {"CW on 80 m",  1, 2, false},
        {"CW on 2 m",   3, 2, false}
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        output.played.clear();
        EmptySendQueue();
        programState.currentBand = row.band;
        programState.currentMode = row.mode;
        voice::SendMessageKey(scan::F1);
        EXPECT_EQ(output.played.size(), row.spoken ? 1u : 0u);
        // Exactly one of the two happens: a spoken mode leaves the queue empty, CW fills it.
        EXPECT_EQ(sendQueue.Empty(), row.spoken);
        // Ends the message or the CW text, so that the next row starts with nothing being sent.
        StopSending();
    }
}

TEST_F(VoiceKeyerTest, ALineFinishedWithPlusPlaysF3InSsbAndKeysItInCw) {
    Load({3});
    // True says the voice has taken the finish message; false leaves it to the caller to queue the
    // CW text. The call itself queues nothing.
    EXPECT_TRUE(voice::PlayFinishMessage());
    EXPECT_EQ(PlayedMessages(), "3 ");
    StopSending();
    programState.currentMode = 2;
    EXPECT_FALSE(voice::PlayFinishMessage()) << "in CW the F3 text is queued";
    EXPECT_EQ(PlayedMessages(), "3 ");
}

TEST_F(VoiceKeyerTest, InsertPlaysF10OrOnADuplicateF9) {
    Load({9, 10});
    voice::SendMessageKey(scan::Insert);
    EXPECT_EQ(PlayedMessages(), "10 ");
    EXPECT_TRUE(programState.insertUsed);
    // The flag alone turns Insert from F10 to F9; the F10 message, still playing, is replaced.
    programState.dupeFlag = true;
    voice::SendMessageKey(scan::Insert);
    EXPECT_EQ(PlayedMessages(), "10 9 ");
}

TEST_F(VoiceKeyerTest, InsertOnADuplicateWithoutF9KeysTheCwNotice) {
    Load({10});
    Line(1).call = "SP1ABC";
    programState.dupeFlag = true;
    // F10 is loaded but must not stand in for the missing F9: a duplicate gets its notice in CW,
    // built from the call of the current line.
    voice::SendMessageKey(scan::Insert);
    EXPECT_TRUE(output.played.empty());
    EXPECT_EQ(sendQueue, "+SP1ABCSRI QSO B4 ");
}

TEST_F(VoiceKeyerTest, TheDuplicateNoticeStopsTheMessageAndPlaysF9) {
    Load({1, 9});
    // The result tells the caller whether the voice has dealt with the duplicate. With nothing
    // playing it is false, even though F9 is loaded.
    EXPECT_FALSE(voice::VoiceDupeNotice()) << "nothing plays: the CW rule applies";
    voice::SendMessageKey(scan::F1);
    EXPECT_TRUE(voice::VoiceDupeNotice());
    EXPECT_EQ(PlayedMessages(), "1 9 ");
    EXPECT_EQ(rig.log, "ptt1 ");
    EXPECT_EQ(Indicator(), "GL.F9 ");
    EXPECT_TRUE(sendQueue.Empty()) << "no CW notice beside it";
}

TEST_F(VoiceKeyerTest, TheDuplicateNoticeWithoutF9OnlyStops) {
    Load({1});
    voice::SendMessageKey(scan::F1);
    // Still true, although there is nothing to play instead: the message in progress was stopped,
    // and the PTT released with it.
    EXPECT_TRUE(voice::VoiceDupeNotice());
    EXPECT_EQ(output.log, "play stop ");
    EXPECT_EQ(rig.log, "ptt1 ptt0 ");
}

TEST_F(VoiceKeyerTest, AutomaticCqRepeatsF1sMessageAfterItsPause) {
    Load({1});
    AutoCqCommand("10");
    // The first CQ about 6 clock ticks after the command, as in CW.
    int clockTicks = 0;
    // Eleven timer ticks make one clock tick. The bound of 50 lets a CQ that never starts fail the
    // check below rather than hang the test.
    while (output.played.empty() && clockTicks < 50) {
        pc.timer.Tick(11);
        ++clockTicks;
    }
    EXPECT_EQ(clockTicks, 6);
    EXPECT_EQ(PlayedMessages(), "1 ");
    EXPECT_TRUE(sendQueue.Empty()) << "no CW CQ";
    // 300 clock ticks are well beyond the 181 of the interval, so a pause that ran on during the
    // message would show up as a second CQ.
    pc.timer.Tick(11 * 300);
    EXPECT_EQ(output.played.size(), 1u) << "no second CQ while the first plays";

    output.EndLast();
    // The pause is counted from the end of the message, not from its start, so a long message does
    // not shorten the time left for listening.
    EXPECT_EQ(cqCounter, 0);
    EXPECT_EQ(rig.log, "ptt1 ptt0 ");
    int pause = 0;
    while (output.played.size() == 1 && pause < 400) {
        pc.timer.Tick(11);
        ++pause;
    }
    // "10" gives an interval of 180 clock ticks, and the next CQ starts on the one after it.
    EXPECT_EQ(pause, 181) << "the interval plus one clock tick after the CQ ended";
    EXPECT_EQ(PlayedMessages(), "1 1 ");

    // Esc stops and suspends it.
    StopSending();
    // More than twice the interval passes without a third message, which shows that the stop also
    // held back the repeats.
    pc.timer.Tick(11 * 400);
    EXPECT_EQ(output.played.size(), 2u);
}

TEST_F(VoiceKeyerTest, AutomaticCqInCwKeysTheCwText) {
    Load({1});
    programState.currentMode = 2;
    // The mode noted for the line has to follow the change to CW, otherwise the SSB noted in SetUp
    // would still stand.
    voice::NoteLineModeHeld(1, 2);
    CwBuffers[1] = "E";
    AutoCqCommand("10");
    // One clock tick more than the 6 after which the first CQ is due, so its text has just been
    // queued; F1's voice message stays unused although it is loaded.
    pc.timer.Tick(11 * 7);
    EXPECT_TRUE(output.played.empty());
    EXPECT_EQ(sendQueue.View().substr(0, 1), "E");
    // Positions in the queue count from 1, so the one equal to the length is the last character,
    // the end mark.
    EXPECT_EQ(sendQueue.At(sendQueue.Length()), End);
}

TEST_F(VoiceKeyerTest, F1DuringAnAutomaticCqLiftsTheSuspensionAsInCw) {
    Load({1, 3});
    AutoCqCommand("10");
    // Any other message suspends the automatic CQ; F1, being the CQ message itself, takes it up
    // again.
    voice::SendMessageKey(scan::F3);
    EXPECT_TRUE(cqSuspended);
    voice::SendMessageKey(scan::F1);
    EXPECT_FALSE(cqSuspended);
    // Five short of the interval's 180, which puts the next CQ 6 clock ticks away, the same short
    // wait as after the command.
    EXPECT_EQ(cqCounter, 175);
}

TEST_F(VoiceKeyerTest, WithoutAnOutputTheMessagesKeyCwAndTheStartUpSaysSo) {
    // The files are there but no output is, so the notice is about the missing sound and not about
    // the files, and F1 sends its CW text with the end mark.
    Load({1, 3}, false);
    EXPECT_EQ(voice::VoiceNotice(), "brak dzwieku: F1-F10 na CW");
    voice::SendMessageKey(scan::F1);
    EXPECT_EQ(sendQueue, std::string("CQ TEST  SP9XYZ  SP9XYZ") + End);
    EXPECT_EQ(rig.log, "");
}

TEST_F(VoiceKeyerTest, AnUnreadableFileIsNamedAndTheOthersPlay) {
    WriteMessages({1, 4});
    // This one has the RIFF and WAVE marks but no format chunk after them, while F7 lacks even the
    // marks, so the two are refused for different reasons. Both are written before the load, which
    // is when the files are read.
    pc.files.WriteFile("VOICE/F3.WAV", "RIFF....WAVEnothing");
    pc.files.WriteFile("VOICE/f7.wav", "not a wav file");
    platform::InstallVoiceOutput(&output);
    voice::LoadVoiceMessages();
    // Each refused file named with its reason.
    EXPECT_EQ(voice::VoiceNotice(), "Zle VOICE: F3 zly naglowek, F7 nie WAV");
    // Asserted, not just expected, because the next check reads through the pointer.
    ASSERT_NE(voice::VoiceFileRefusal(3), nullptr);
    EXPECT_STREQ(voice::VoiceFileRefusal(3)->english, "no format chunk");
    EXPECT_STREQ(voice::VoiceFileRefusal(7)->english, "not a WAV file");
    EXPECT_EQ(voice::VoiceFileRefusal(1), nullptr);
    EXPECT_EQ(voice::VoiceFileRefusal(2), nullptr) << "no file: nothing refused";
    EXPECT_TRUE(voice::MessageLoaded(1));
    EXPECT_TRUE(voice::MessageLoaded(4));
    EXPECT_FALSE(voice::MessageLoaded(3));
    // Neither F2 nor F3 is loaded, but only F3 has a refusal: a key without a file is normal and
    // is not reported.
    EXPECT_FALSE(voice::MessageLoaded(2));
    voice::SendMessageKey(scan::F3);
    EXPECT_EQ(sendQueue, "TU  SP9XYZ") << "an unreadable message keys CW";
}

TEST_F(VoiceKeyerTest, NoFolderNothingToSay) {
    platform::InstallVoiceOutput(&output);
    voice::LoadVoiceMessages();
    EXPECT_EQ(voice::VoiceNotice(), "");
    EXPECT_EQ(voice::VoiceRefusalLines(), "");
    // Loading again with no output gives the silent case: the missing sound is reported only when
    // there are messages it keeps from playing.
    platform::InstallVoiceOutput(nullptr);
    voice::LoadVoiceMessages();
    EXPECT_EQ(voice::VoiceNotice(), "") << "no messages: the missing output is not worth a word";
}

TEST_F(VoiceKeyerTest, TheFolderAndFilesAreFoundInAnyLetterCase) {
    std::filesystem::create_directory(std::string(pc.files.Root()) + "/voice");
    // The frames are (100, 300) and (5, 7), averaging 200 and 6. Halving the rate keeps the first,
    // so a 200 shows that the channels were mixed before the rate was changed.
    pc.files.WriteFile("voice/f2.wav",
                       voice_test::WavBytes(voice_test::Format(1, 2, 16000), {100, 300, 5, 7}));
    platform::InstallVoiceOutput(&output);
    voice::LoadVoiceMessages();
    voice::SendMessageKey(scan::F2);
    ASSERT_EQ(output.played.size(), 1u);
    // Two stereo frames at 16 kHz are one sample at the output's 8 kHz: the first average.
    ASSERT_EQ(output.played[0].samples.size(), 1u);
    EXPECT_EQ(output.played[0].samples[0], 200);
}

TEST_F(VoiceKeyerTest, KeyboardSendingStopsTheMessage) {
    Load({1});
    voice::SendMessageKey(scan::F1);
    // The key has to be waiting before the call, since KeyboardCw reads the keyboard until it is
    // left.
    pc.keyboard.Press(KeyEsc); // leaves keyboard sending at once: nothing is queued
    KeyboardCw();
    EXPECT_EQ(output.log, "play stop ");
    EXPECT_EQ(rig.log, "ptt1 ptt0 ");
}

TEST_F(VoiceKeyerTest, AMessageOfSixtySecondsIsPlayedAndALongerOneIsNot) {
    std::filesystem::create_directory(std::string(pc.files.Root()) + "/VOICE");
    const std::vector<std::int16_t> sixty(60 * 8000, 1);
    // One sample over the limit: 480000 samples are exactly 60 s at 8 kHz and still play, 480001
    // are refused.
    const std::vector<std::int16_t> longer(60 * 8000 + 1, 1);
    pc.files.WriteFile("VOICE/F1.WAV", voice_test::WavBytes(voice_test::Format(1, 1, 8000), sixty));
    pc.files.WriteFile("VOICE/F2.WAV",
                       voice_test::WavBytes(voice_test::Format(1, 1, 8000), longer));
    platform::InstallVoiceOutput(&output);
    voice::LoadVoiceMessages();
    EXPECT_TRUE(voice::MessageLoaded(1));
    EXPECT_FALSE(voice::MessageLoaded(2));
    // A single refused file is named with its whole path; with several, the notice turns to the
    // short list of key names.
    EXPECT_EQ(voice::VoiceNotice(), "Zly plik VOICE/F2.WAV: ponad 60 s");
    EXPECT_STREQ(voice::VoiceFileRefusal(2)->english, "longer than 60 s");
}

TEST_F(VoiceKeyerTest, TheRefusedFilesAreListedAsFarAsTheMessageLineHoldsThem) {
    std::filesystem::create_directory(std::string(pc.files.Root()) + "/VOICE");
    const std::vector<std::int16_t> samples(800, 1);
    using voice_test::Format;
    // 8-bit, 24-bit (played), 70 s at 8 kHz, three channels, 4 kHz, and not WAV at all.
    pc.files.WriteFile("VOICE/F2.WAV", voice_test::WavBytes(Format(1, 1, 8000, 8), samples));
    // The one file here that must load, placed among the refused ones to show that it is skipped
    // in the notice and in the count.
    pc.files.WriteFile("VOICE/F3.WAV", voice_test::WavBytes(Format(1, 1, 8000, 24), samples));
    pc.files.WriteFile("VOICE/F4.WAV",
                       voice_test::WavBytes(Format(1, 1, 8000),
                                            std::vector<std::int16_t>(70 * 8000, 1)));
    pc.files.WriteFile("VOICE/F5.WAV", voice_test::WavBytes(Format(1, 3, 8000), samples));
    pc.files.WriteFile("VOICE/F6.WAV", voice_test::WavBytes(Format(1, 1, 4000), samples));
    pc.files.WriteFile("VOICE/F8.WAV", "text");
    platform::InstallVoiceOutput(&output);
    voice::LoadVoiceMessages();
    EXPECT_TRUE(voice::MessageLoaded(3)) << "24-bit is played";
    // Within the 57 cells of the message line, the count of those left out after them: with
    // F5 the line would take 59 ("..., F5 nie mono/stereo (+2)").
    EXPECT_EQ(voice::VoiceNotice(), "Zle VOICE: F2 8 bit, F4 ponad 60 s (+3)");
    EXPECT_LE(voice::VoiceNotice().size(), 57U);
    EXPECT_STREQ(voice::VoiceFileRefusal(6)->english, "sample rate out of range");
    EXPECT_STREQ(voice::VoiceFileRefusal(8)->english, "not a WAV file");
    // --list-voice shows them all, each with its reason.
    EXPECT_EQ(voice::VoiceFileList(),
              "VOICE/F1.WAV: none\n"
              "VOICE/F2.WAV: refused: 8-bit samples (16, 24, 32-bit or float taken)\n"
              "VOICE/F3.WAV: taken\n"
              "VOICE/F4.WAV: refused: longer than 60 s\n"
              "VOICE/F5.WAV: refused: not mono or stereo\n"
              "VOICE/F6.WAV: refused: sample rate out of range\n"
              "VOICE/F7.WAV: none\n"
              "VOICE/F8.WAV: refused: not a WAV file\n"
              "VOICE/F9.WAV: none\n"
              "VOICE/F10.WAV: none\n");
    // stderr at start names every one with its reason, and no file that plays.
    EXPECT_EQ(voice::VoiceRefusalLines(),
              "talmir: voice message VOICE/F2.WAV is refused: 8-bit samples (16, 24, 32-bit or "
              "float taken) (its key keys CW)\n"
              "talmir: voice message VOICE/F4.WAV is refused: longer than 60 s (its key keys CW)\n"
              "talmir: voice message VOICE/F5.WAV is refused: not mono or stereo (its key keys "
              "CW)\n"
              "talmir: voice message VOICE/F6.WAV is refused: sample rate out of range (its key "
              "keys CW)\n"
              "talmir: voice message VOICE/F8.WAV is refused: not a WAV file (its key keys CW)\n");
}

TEST_F(VoiceKeyerTest, PttNoneKeysNothing) {
    Load({1});
    // The rig stays installed, so the empty rig.log comes from this switch alone; the message
    // still plays and stops as usual.
    platform::SetPttOnRig(false);
    voice::SendMessageKey(scan::F1);
    StopSending();
    EXPECT_EQ(output.log, "play stop ");
    EXPECT_EQ(rig.log, "");
}

} // namespace
