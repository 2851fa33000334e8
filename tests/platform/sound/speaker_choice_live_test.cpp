/*
 * Follows the tone option from its text to an open speaker: the text is parsed into a backend and
 * a WAV path, and the choice is then opened, falling back to silence with a notice when that
 * fails. Fake openers make each device work or fail at will and log the attempts, so the order of
 * trying can be checked too. The last tests give no openers and reach the real backends. Silence
 * is itself a speaker object, which is why the tests demand a non-null speaker even after a
 * refusal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/live/speaker_choice.h"
#include "platform/sound/live/speaker_silent.h"
#include "platform/process/reason.h"
#include "support/temp_dir.h"

using namespace platform::live;

namespace {

// A backend that stands for a device that opened.
class FakeSpeaker final : public LiveSpeaker {
public:
    // Only the pointer is kept, so the name must outlive the speaker. The openers below pass
    // string literals, which do.
    explicit FakeSpeaker(const char* name) : name_(name) {}
    void ToneOn(std::uint16_t /*toneHz*/) override {}
    void ToneOff() override {}
    const char* Name() const override { return name_; }

private:
    const char* name_;
};

// Openers whose devices work or not as the row says; they log what was tried.
struct FakeDevices {
    // The order of the members matters: the table test fills them by position, as audio, PC
    // speaker, WAV and an empty log.
    bool audioWorks = false;
    bool pcSpeakerWorks = false;
    bool wavWorks = false;
    std::vector<std::string> tried;

    // The openers hold a pointer to this object and write to its log, so it must stay alive and in
    // place for as long as they may be called.
    SpeakerOpeners Openers() {
        SpeakerOpeners openers;
        openers.audio = [this](char* reason,
                               std::size_t reasonSize) -> std::unique_ptr<LiveSpeaker> {
            // Logged before the outcome is known, so a refused attempt shows in the list as well
            // as a successful one.
            tried.push_back("audio");
            if (!audioWorks) {
                platform::FormatReason(reason, reasonSize, "no sound card");
                return nullptr;
            }
            return std::make_unique<FakeSpeaker>("sound card");
        };
        openers.pcSpeaker = [this](char* reason,
                                   std::size_t reasonSize) -> std::unique_ptr<LiveSpeaker> {
            tried.push_back("pcspkr");
            if (!pcSpeakerWorks) {
                platform::FormatReason(reason, reasonSize, "no PC speaker device");
                return nullptr;
            }
            return std::make_unique<FakeSpeaker>("PC speaker");
        };
        openers.wav = [this](const std::string& path, char* reason,
                             std::size_t reasonSize) -> std::unique_ptr<LiveSpeaker> {
            // The path goes into the log with the name, so a row such as "wav t.wav" also proves
            // that the chosen path reached the opener unchanged.
            tried.push_back("wav " + path);
            if (!wavWorks) {
                platform::FormatReason(reason, reasonSize, "%s: Permission denied", path.c_str());
                return nullptr;
            }
            return std::make_unique<FakeSpeaker>("WAV file");
        };
        return openers;
    }
};

} // namespace

TEST(ToneChoiceTest, OptionValuesParse) {
    struct Row {
        const char* text;
        bool ok;
        ToneBackend backend;
        const char* wavPath;
    };
    // The words must match exactly: capitals, a trailing space or an extra letter are refused.
    // After "wav:" the rest is taken as it stands, with its case and spaces, and only the first
    // prefix is removed, so "wav:wav:x" names the file "wav:x". A prefix with nothing behind it is
    // refused.
    const Row rows[] = {
        {"auto",             true,  ToneBackend::Auto,      ""            },
        {"audio",            true,  ToneBackend::Audio,     ""            },
        {"pcspkr",           true,  ToneBackend::PcSpeaker, ""            },
        {"none",             true,  ToneBackend::None,      ""            },
        {"AUTO",             false, ToneBackend::Auto,      ""            },
        {"wav:tone.wav",     true,  ToneBackend::Wav,       "tone.wav"    },
        {"wav:/tmp/a b.wav", true,  ToneBackend::Wav,       "/tmp/a b.wav"},
        {"wav:Tone.WAV",     true,  ToneBackend::Wav,       "Tone.WAV"    },
        {"WAV:tone.wav",     false, ToneBackend::Auto,      ""            },
        {"wav:wav:x",        true,  ToneBackend::Wav,       "wav:x"       },
        {"wav:",             false, ToneBackend::Auto,      ""            },
        {"wav",              false, ToneBackend::Auto,      ""            },
        {"",                 false, ToneBackend::Auto,      ""            },
        {"speaker",          false, ToneBackend::Auto,      ""            },
        {"audio ",           false, ToneBackend::Auto,      ""            },
        {"autox",            false, ToneBackend::Auto,      ""            },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ToneChoice choice;
        // The refused rows expect Auto and an empty path, so a parser that left a half-read choice
        // behind, such as Wav for "wav:", would fail here.
        choice.backend = ToneBackend::Auto;
        char reason[platform::ReasonSize] = "";
        EXPECT_EQ(ParseToneChoice(row.text, choice, reason, sizeof reason), row.ok);
        // The buffer starts empty, so an empty text after an accepted row means that nothing was
        // written to it.
        const std::string error = reason;
        EXPECT_EQ(choice.backend, row.backend);
        EXPECT_EQ(choice.wavPath, row.wavPath);
        EXPECT_EQ(error.empty(), row.ok) << error;
        // A refusal has to name the option it is about, since the text alone must tell the user
        // which word to correct.
        if (!row.ok) {
            EXPECT_NE(error.find("--tone"), std::string::npos) << error;
        }
    }
}

TEST(ToneChoiceTest, EachChoiceOpensItsBackendOrFallsSilentWithANotice) {
    struct Row {
        const char* name;
        ToneChoice choice;
        bool audioWorks, pcSpeakerWorks, wavWorks;
        const char* speaker;
        std::string_view notice;
        std::vector<std::string> tried;
    };
    const ToneChoice automatic{ToneBackend::Auto, ""};
    const ToneChoice audio{ToneBackend::Audio, ""};
    const ToneChoice pcSpeaker{ToneBackend::PcSpeaker, ""};
    const ToneChoice wav{ToneBackend::Wav, "t.wav"};
    const ToneChoice none{ToneBackend::None, ""};
    // Devices that must not be used are mostly set to work, so that a wrong fallback would be
    // seen. With audio asked for and missing, the PC speaker and the WAV file would both open, yet
    // the result must be silent and the log hold "audio" alone. Only auto moves on to a second
    // device, and it never turns to the WAV file.
    const Row rows[] = {
        {"auto takes the sound card first",
         automatic,                                            true,
         true,                                                               true,
         "sound card",                                                                            "",
         {"audio"}                                                                                                                },
        {"auto falls back to the PC speaker",
         automatic,                                            false,
         true,                                                               true,
         "PC speaker",                                                                            "",
         {"audio", "pcspkr"}                                                                                                      },
        {"auto without either is silent",
         automatic,                                            false,
         false,                                                              true,
         "silent",                                                                                NoSoundNotice,
         {"audio", "pcspkr"}                                                                                                      },
        {"audio as asked",                          audio,     true,  false, false, "sound card", "",                {"audio"}    },
        {"audio missing: no other device is tried",
         audio,                                                false,
         true,                                                               true,
         "silent",                                                                                NoSoundCardNotice,
         {"audio"}                                                                                                                },
        {"pcspkr as asked",                         pcSpeaker, true,  true,  false, "PC speaker", "",                {"pcspkr"}   },
        {"pcspkr missing",                          pcSpeaker, true,  false, true,  "silent",     NoPcSpeakerNotice, {"pcspkr"}   },
        {"wav as asked",                            wav,       false, false, true,  "WAV file",   "",                {"wav t.wav"}},
        {"wav not writable",                        wav,       true,  true,  false, "silent",     NoWavFileNotice,   {"wav t.wav"}},
        {"none opens nothing",                      none,      true,  true,  true,  "silent",     "",                {}           },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh devices for each row keep the attempts of one row out of the log of the next.
        FakeDevices devices{row.audioWorks, row.pcSpeakerWorks, row.wavWorks, {}};
        const ChosenSpeaker chosen = ChooseSpeaker(row.choice, devices.Openers());
        ASSERT_NE(chosen.speaker, nullptr);
        EXPECT_STREQ(chosen.speaker->Name(), row.speaker);
        EXPECT_EQ(chosen.notice, row.notice);
        // Comparing the whole list checks the order and also that nothing further was tried once a
        // device had opened.
        EXPECT_EQ(devices.tried, row.tried);
    }
}

TEST(ToneChoiceTest, TheDetailSaysWhyEachBackendWasRefused) {
    FakeDevices devices;
    // A default ToneChoice behaves as auto: both devices are tried and refused. The detail joins
    // their reasons in that order, each behind its backend's name and parted by a semicolon.
    const ChosenSpeaker chosen = ChooseSpeaker(ToneChoice{}, devices.Openers());
    EXPECT_EQ(chosen.detail, "sound card: no sound card; PC speaker: no PC speaker device");
    FakeDevices wavOnly;
    const ChosenSpeaker wav =
        ChooseSpeaker(ToneChoice{ToneBackend::Wav, "x.wav"}, wavOnly.Openers());
    // The first "WAV file: " comes from the chooser and the rest from the opener's own reason,
    // which holds the path.
    EXPECT_EQ(wav.detail, "WAV file: x.wav: Permission denied");
}

TEST(ToneChoiceTest, NoticesFitTheMessageLine) {
    for (std::string_view notice :
         {NoSoundNotice, NoSoundCardNotice, NoPcSpeakerNotice, NoWavFileNotice}) {
        SCOPED_TRACE(notice);
        // Columns 3 to 37 inclusive make 37 - 3 + 1 = 35 characters, so a longer notice would run
        // past its place.
        EXPECT_LE(notice.size(), 35U); // columns 3 to 37 of row 25
        for (char c : notice) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "plain ASCII";
        }
    }
}

TEST(ToneChoiceTest, TheOptionTextChoosesRealBackends) {
    // Declared first, so it is destroyed after the speakers that write into it.
    test_support::TempDir dir;
    struct Row {
        const char* name;
        std::string option;
        const char* speaker;
        std::string_view notice;
    };
    // The third path lies in a directory that was not created, so opening the file fails whatever
    // rights the user running the test has.
    const Row rows[] = {
        {"none",                           "none",                            "silent",   ""},
        {"a WAV file",                     "wav:" + dir.File("t.wav"),        "WAV file", ""},
        {"a WAV file that cannot be made", "wav:" + dir.File("no/dir/t.wav"), "silent",
         NoWavFileNotice                                                                    },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // This call takes the option's text, so parsing and opening are tested together, with the
        // real backends behind them.
        ChosenSpeaker chosen = ChooseSpeaker(std::string_view(row.option));
        ASSERT_NE(chosen.speaker, nullptr);
        EXPECT_STREQ(chosen.speaker->Name(), row.speaker);
        EXPECT_EQ(chosen.notice, row.notice);
        // Even the silent speaker that replaced a refused file must finish without an error, so a
        // caller can end every choice in the same way.
        EXPECT_TRUE(chosen.speaker->Finish());
    }
    // A word that does not parse still yields a speaker, the silent one, and the notice quotes the
    // word so that the user can see what was not understood.
    const ChosenSpeaker bad = ChooseSpeaker(std::string_view("loud"));
    EXPECT_STREQ(bad.speaker->Name(), "silent");
    EXPECT_NE(bad.notice.find("\"loud\""), std::string::npos) << bad.notice;
}

TEST(ToneChoiceTest, AutoOnThisMachineEndsWithAWorkingBackendOrTheNotice) {
    // On a machine without a sound card or a writable PC speaker (as in CI) this is the
    // silent start-up; elsewhere a device opens and nothing is said.
    ChosenSpeaker chosen = ChooseSpeaker(ToneChoice{});
    ASSERT_NE(chosen.speaker, nullptr);
    // Wrapped in a string_view so that the characters are compared; two plain pointers would be
    // compared by address.
    if (std::string_view(chosen.speaker->Name()) == "silent") {
        EXPECT_EQ(chosen.notice, NoSoundNotice);
        // Silence after auto means that both devices were refused, so the detail must hold a
        // reason for each. The reasons themselves differ from machine to machine and are left
        // open.
        EXPECT_NE(chosen.detail.find("sound card: "), std::string::npos) << chosen.detail;
        EXPECT_NE(chosen.detail.find("PC speaker: "), std::string::npos) << chosen.detail;
    } else {
        EXPECT_EQ(chosen.notice, "");
    }
    EXPECT_TRUE(chosen.speaker->Finish());
}
