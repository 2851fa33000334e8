#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>


#include <cstring>

#include "console/platform/rig.h"
#include "console/platform/services.h"
#include "core/logging_fixture.h"
#include "core/program_state.h"
#include "rig/rig_bands.h"
#include "rig/rig_follow.h"
#include "rig/rig_tuning.h"
#include "core/contact_frequencies.h"
#include "test_rig.h"

using logging_test::Ext;
using platform::RigMode;
using platform::RigReading;
using platform::test::AttributeAt;
using platform::test::RowText;

namespace {

// A reading from a radio that answers. tunesDone keeps its default, so a test about a finished
// tuning sets it itself.
RigReading On(std::int64_t hz, RigMode mode) { return {true, hz, mode}; }

} // namespace

// Band 1 is 80 m, 2 is 40 m and 3 is 2 m; 0 means no band of the contest. Both edges belong to the
// band: 3'800'000 Hz still gives 1 and 3'800'001 gives 0. Zero and negative frequencies give 0
// too.
TEST(RigBandsTest, FrequenciesGiveTheContestsBands) {
    struct Row {
        std::int64_t hz;
        std::uint8_t band;
    };
    const Row rows[] = {
        {3'499'999, 0},   {3'500'000, 1},   {3'512'000, 1},   {3'800'000, 1},
        {3'800'001, 0},   {6'999'999, 0},   {7'000'000, 2},   {7'080'000, 2},
        {7'200'000, 2},   {7'200'001, 0},   {14'025'000, 0},  {143'999'999, 0},
        {144'000'000, 3}, {145'500'000, 3}, {146'000'000, 3}, {146'000'001, 0},
        {0, 0},           {-3'512'000, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hz);
        EXPECT_EQ(BandOfFrequency(row.hz), row.band);
    }
}

// The contest's mode numbers are 1 for SSB, 2 for CW and 3 for FM, the same that TuningMode takes;
// 0 means the radio's mode names none of them.
TEST(RigBandsTest, ModesGiveTheContestsModes) {
    EXPECT_EQ(ModeOfRig(RigMode::Cw), 2);
    EXPECT_EQ(ModeOfRig(RigMode::Ssb), 1);
    EXPECT_EQ(ModeOfRig(RigMode::Fm), 3);
    EXPECT_EQ(ModeOfRig(RigMode::Other), 0);
    EXPECT_EQ(ModeOfRig(RigMode::Unknown), 0);
}

class RigFollowTest : public LoggingTest {
protected:
    void SetUp() override {
        LoggingTest::SetUp();
        // The program gets a plain pointer to a member of this fixture, so TearDown must clear it
        // before the fixture is destroyed.
        platform::services.rig = &rig;
    }
    void TearDown() override { platform::services.rig = nullptr; }

    // The radio moves while the operator waits in a field.
    void RadioMoves(const RigReading& reading) {
        // The reading has to be queued before the key that announces it, so that it is there when
        // the program handles the key.
        rig.Queue(reading);
        Press(platform::RigEventKey);
    }
    // Contacts count from 1 and take 58 bytes each in the file: contact 2 starts at byte 58 and
    // needs a log of at least 116 bytes.
    QsoRecord StoredContact(unsigned index) {
        QsoRecord record{};
        const std::string log = LogBytes();
        EXPECT_GE(log.size(), index * 58U);
        // EXPECT_GE does not stop the function, so the size is tested again before the copy. A log
        // that is too short gives a blank record and no read past its end.
        if (log.size() >= index * 58U) {
            std::memcpy(&record, log.data() + (index - 1) * 58, sizeof record);
        }
        return record;
    }
    // Columns 62 to 80, so the text is always 19 characters long.
    static std::string Strip() { return RowText(25, 62, 80); }

    TestRig rig;
};

TEST_F(RigFollowTest, TheNewLineTakesTheRadiosBandAndMode) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RadioMoves(On(3'512'000, RigMode::Cw));
    LogContact("SP1ABC", "GD");
    Type("SP2");
    RadioMoves(On(7'080'000, RigMode::Ssb)); // while the call is typed: the cursor stays
    // The first Enter takes the call, the next two accept the reports as they stand, and the last
    // one finishes the contact after the exchange. The sent report must have changed from 599 to
    // 59 along with the mode.
    Type("XYZ\r\r\rKR\r");
    RunUntilIdle();
    const QsoRecord first = StoredContact(1);
    EXPECT_EQ(first.band.View(), "80 ");
    EXPECT_EQ(first.mode.View(), "C");
    EXPECT_EQ(first.rstSent.View(), "599");
    const QsoRecord second = StoredContact(2);
    EXPECT_EQ(second.call.View(), "SP2XYZ");
    EXPECT_EQ(second.band.View(), "40 ");
    EXPECT_EQ(second.mode.View(), "S");
    EXPECT_EQ(second.rstSent.View(), "59 ");
    EXPECT_EQ(Strip(), "    7080.0 kHz SSB ");
    EXPECT_EQ(AttributeAt(66, 25), 0x3F); // white on cyan, the strip's colours
}

// The warning depends on the band alone: FM on 80 m leaves the mode at S but is no warning. It is
// judged on the exact frequency, so 6'999'999 Hz warns although the strip rounds it to 7000.0. At
// 100 GHz the number is one character wider and a blank at the end gives way, which keeps the
// strip at 19 characters.
TEST_F(RigFollowTest, ABandOutsideTheContestChangesNothingAndIsShownAsAWarning) {
    struct Row {
        const char* name;
        const char* category;
        RigReading reading;
        const char* band;
        const char* mode;
        const char* strip;
        bool warning;
    };
    const Row rows[] = {
        {"2 m in an HF contest", "KF NADMOR", On(145'500'000, RigMode::Fm), "80 ", "S",
         "  145500.0 kHz FM  ", true},
        {"20 m in an HF contest", "KF NADMOR", On(14'025'000, RigMode::Cw), "80 ", "S",
         "   14025.0 kHz CW  ", true},
        {"80 m in a 2 m contest", "UKF", On(3'512'000, RigMode::Ssb), "2  ", "S",
         "    3512.0 kHz SSB ", true},
        {"FM on 80 m", "KF NADMOR", On(3'600'000, RigMode::Fm), "80 ", "S",
         "    3600.0 kHz FM  ", false},
        {"2 m in a 2 m contest", "UKF", On(144'300'000, RigMode::Fm), "2  ", "F",
         "  144300.0 kHz FM  ", false},
        {"6.999999 MHz USB beside an 80 m CW line", "KF NADMOR", On(6'999'999, RigMode::Ssb),
         "80 ", "S", "    7000.0 kHz SSB ", true},
        {"AM is a phone mode, shown as AM", "KF NADMOR", On(7'150'000, RigMode::Am), "40 ", "S",
         "    7150.0 kHz AM  ", false},
        {"100 GHz", "KF NADMOR", On(100'000'000'000, RigMode::Cw), "80 ", "S",
         "100000000.0 kHz CW ", true},
        {"no answer", "KF NADMOR", RigReading{}, "80 ", "S", " RIG ?             ", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        // Clears what the previous row left in the radio. Assigning to the same member keeps its
        // address, so a pointer to it stays valid.
        rig = TestRig{};
        pc.files.WriteFile("TEST.PAR", ParamFile(row.category));
        RadioMoves(row.reading);
        RunUntilIdle();
        EXPECT_EQ(logTable.Current().band.View(), row.band);
        EXPECT_EQ(logTable.Current().mode.View(), row.mode);
        EXPECT_EQ(Strip(), row.strip);
        // The low four bits are the text colour, 4 for red and 15 for white; the high four are the
        // background, 3 for cyan. AttributeAt takes the column first, then the row.
        EXPECT_EQ(AttributeAt(66, 25) & 0x0F, row.warning ? 4 : 15);
        EXPECT_EQ(AttributeAt(66, 25) >> 4, 3);
    }
}

TEST_F(RigFollowTest, WhatTheRadioRefusedIsSaidAndTheStripKeepsShowingIt) {
    struct Row {
        const char* name;
        std::uint8_t refusals;
        const char* message;
        const char* strip;
    };
    const Row rows[] = {
        {"PTT refused", platform::rig_refusal::Ptt,
         "Radio odmawia PTT: rigctld -P RIG lub --ptt none (VOX)", "    3700.0 SSB PTT "},
        {"keyer stop refused", platform::rig_refusal::StopMorse,
         "Radio nie zatrzymuje swojego klucza CW (Esc nie dziala)", "    3700.0 SSB CW  "},
        {"keyer speed refused", platform::rig_refusal::KeyerSpeed,
         "Radio nie ustawia szybkosci CW: nadaje swoja", "    3700.0 kHz SSB "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        rig = TestRig{};
        pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
        RigReading reading = On(3'700'000, RigMode::Ssb);
        RadioMoves(reading);
        reading.refusals = row.refusals;
        RadioMoves(reading);
        RunUntilIdle();
        EXPECT_EQ(RowText(25, 3, 2 + static_cast<int>(std::strlen(row.message))), row.message);
        EXPECT_EQ(Strip(), row.strip);
        const bool warning = row.refusals != platform::rig_refusal::KeyerSpeed;
        EXPECT_EQ(AttributeAt(66, 25) & 0x0F, warning ? 4 : 15);
    }
}

TEST_F(RigFollowTest, ASavedLineBeingCorrectedKeepsItsBand) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RadioMoves(On(3'512'000, RigMode::Ssb));
    LogContact("SP1ABC", "GD");
    Press(Ext(scan::Up)); // to contact 1
    RadioMoves(On(7'050'000, RigMode::Cw));
    // Four Enters pass through the call, both reports and the exchange without changing them.
    Type("\r\r\r\r"); // finished again as it was
    RunUntilIdle();
    EXPECT_EQ(StoredContact(1).band.View(), "80 ");
    EXPECT_EQ(StoredContact(1).mode.View(), "S");
    // Back on the new line, which starts on the radio's band and mode.
    EXPECT_EQ(logTable.current, logTable.newIndex);
    EXPECT_EQ(logTable.Current().band.View(), "40 ");
    EXPECT_EQ(logTable.Current().mode.View(), "C");
}

// Once Enter has taken the call, the line's band is settled. The move to 40 m during the report
// reaches only the next line.
TEST_F(RigFollowTest, ALineWhoseCallWasTakenKeepsItsBand) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RadioMoves(On(3'512'000, RigMode::Ssb));
    Type("SP1ABC\r");
    RadioMoves(On(7'050'000, RigMode::Ssb)); // in the report field
    Type("\r\rGD\r");
    RunUntilIdle();
    EXPECT_EQ(StoredContact(1).band.View(), "80 ");
    EXPECT_EQ(logTable.Current().band.View(), "40 ");
}

TEST_F(RigFollowTest, WithoutARadioNothingIsShown) {
    platform::services.rig = nullptr;
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RunUntilIdle();
    EXPECT_EQ(Strip(), std::string(19, ' '));
}

TEST_F(RigFollowTest, ACallTakenJustAfterAChangeOfBandGoesOnTheNewBand) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RadioMoves(On(3'512'000, RigMode::Cw));
    Type("SP1ABC");
    // The radio is on 40 m, but the foreground has not been told yet when Enter comes.
    rig.unseen.push_back(On(7'025'000, RigMode::Cw));
    // No RigEventKey is queued for the move, so the program has to look at the radio itself when
    // it takes the call. Otherwise the contact would be stored on 80 m.
    Type("\r\r\rKR\r");
    RunUntilIdle();
    EXPECT_EQ(StoredContact(1).band.View(), "40 ");
    EXPECT_EQ(ContactFrequencyHz(1), 7'025'000U);
}

TEST_F(RigFollowTest, EveryFinishedContactsFrequencyIsAppendedToTheFrequencyFile) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RadioMoves(On(3'512'000, RigMode::Cw));
    LogContact("SP1ABC", "GD");
    RadioMoves(On(7'025'000, RigMode::Cw));
    LogContact("SP2XYZ", "KR");
    // Off the contest's bands the frequency is not the contact's: none is kept.
    RadioMoves(On(14'025'000, RigMode::Cw));
    LogContact("SP3QQQ", "KR");
    RunUntilIdle();
    const std::string lines = "1 3512000 1200 80 SP1ABC\r\n2 7025000 1200 40 SP2XYZ\r\n";
    EXPECT_EQ(pc.files.ReadFile("TEST.FRQ"), lines);
    EXPECT_EQ(ContactFrequencyHz(3), 0U);
    // Read back with the log, without rig control, and written again with it at the end.
    Restart();
    platform::services.rig = nullptr;
    pc.files.WriteFile("TEST.FRQ", lines + "2 7025000 1200 40 SP2XYZ\r\n");
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(ContactFrequencyHz(1), 3'512'000U);
    EXPECT_EQ(ContactFrequencyHz(2), 7'025'000U);
    EXPECT_EQ(pc.files.ReadFile("TEST.FRQ"), lines);
}

TEST_F(RigFollowTest, TheBandAndModeKeysTuneTheRadio) {
    using platform::RigTuneMode;
    using Tuning = TestRig::Tuning;
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RadioMoves(On(3'512'000, RigMode::Cw));
    Press(KeyAltF(4)); // 40 m: the first CW frequency there
    Press(KeyAltF(1)); // SSB on 40 m: LSB
    Press(KeyAltF(4)); // back to 80 m SSB: the first SSB frequency there
    // The 3'512'000 Hz heard at the start is remembered for CW on 80 m and takes precedence over
    // the first CW frequency of that band.
    Press(KeyAltF(2)); // 80 m CW: where the radio was on CW
    RunUntilIdle();
    const std::vector<Tuning> expected = {
        {7'020'000, RigTuneMode::Cw},
        {7'100'000, RigTuneMode::Lsb},
        {3'700'000, RigTuneMode::Lsb},
        {3'512'000, RigTuneMode::Cw},
    };
    // Compares the whole list, so a tuning too many or in another order fails as well.
    EXPECT_EQ(rig.tunings, expected);
    EXPECT_EQ(logTable.Current().band.View(), "80 ");
    EXPECT_EQ(logTable.Current().mode.View(), "C");
    EXPECT_EQ(Strip(), "    3512.0 kHz CW  ");
}

TEST_F(RigFollowTest, SsbAbove10MhzIsUsbAndFmOnlyOn2m) {
    // The sideband changes at exactly 10 MHz: 9'999'999 Hz still gives LSB, 10'000'000 gives USB.
    EXPECT_EQ(TuningMode(1, 9'999'999), platform::RigTuneMode::Lsb);
    EXPECT_EQ(TuningMode(1, 10'000'000), platform::RigTuneMode::Usb);
    EXPECT_EQ(TuningMode(1, 144'300'000), platform::RigTuneMode::Usb);
    EXPECT_EQ(TuningMode(2, 144'050'000), platform::RigTuneMode::Cw);
    EXPECT_EQ(TuningMode(3, 145'500'000), platform::RigTuneMode::Fm);
    EXPECT_EQ(TuningFrequencyHz(3, 3), 145'500'000);
    EXPECT_EQ(TuningFrequencyHz(3, 1), 144'300'000);
    // 0 means there is nothing to tune to: FM has no frequency on 80 m, and band 0 is no band.
    EXPECT_EQ(TuningFrequencyHz(1, 3), 0);
    EXPECT_EQ(TuningFrequencyHz(0, 1), 0);
}

TEST_F(RigFollowTest, TheFollowWaitsForTheRadioToCarryTheTuningOut) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    // The radio records the tuning but does not move, so tunesDone in its readings stays behind
    // the one tuning asked for. That is how the late reading on 80 m is known to be out of date.
    rig.followsTuning = false;
    RadioMoves(On(3'512'000, RigMode::Cw));
    Press(KeyAltF(4));
    // A reading taken before the radio moved: it must not undo the key.
    RadioMoves(On(3'512'100, RigMode::Cw));
    RunUntilIdle();
    EXPECT_EQ(rig.tunings.size(), 1U);
    EXPECT_EQ(logTable.Current().band.View(), "40 ");
}

TEST_F(RigFollowTest, ARadioThatTunedElsewhereIsFollowedOnceItHasDone) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    rig.followsTuning = false;
    RadioMoves(On(3'512'000, RigMode::Cw));
    Press(KeyAltF(4));
    RigReading done = On(3'520'000, RigMode::Cw);
    // Now the count matches the one tuning asked for, so the reading is current. It wins over the
    // key: the line returns to 80 m, where the radio really is.
    done.tunesDone = 1;
    RadioMoves(done);
    RunUntilIdle();
    EXPECT_EQ(logTable.Current().band.View(), "80 ");
}

TEST_F(RigFollowTest, ARadioThatDoesNotAnswerLeavesTheKeysAsWithoutRigControl) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    // A default reading is one without an answer. The keys must still change the line to 40 m and
    // CW, but no tuning may be sent.
    RadioMoves(RigReading{});
    Press(KeyAltF(4));
    Press(KeyAltF(2));
    RunUntilIdle();
    EXPECT_TRUE(rig.tunings.empty());
    EXPECT_EQ(logTable.Current().band.View(), "40 ");
    EXPECT_EQ(logTable.Current().mode.View(), "C");
}

// The frequency file is a side file: one that does not take a contact's line is said on the
// message line, the contact is stored and the contest goes on; a file that ends without its
// line end gets it before the next line, so that no two lines merge.
TEST_F(RigFollowTest, AFrequencyFileThatFailsCostsTheFrequencyOnly) {
    using platform::FileOperation;
    struct Row {
        const char* name;
        std::string fileBefore;
        std::function<void(platform::test::TestFileSystem&)> fault;
        const char* message;
        std::string fileAfter; // after the contact that met the fault
    };
    const std::string first = "1 3512000 1200 80 SP1ABC";
    const std::string second = "2 7025000 1200 40 SP2XYZ\r\n";
    // The store of the contact (its write, then its sync) comes first: skip 1.
    const Row rows[] = {
        {"a directory in its place", "",
         [](platform::test::TestFileSystem& files) {
             std::filesystem::create_directory(std::string(files.Root()) + "/TEST.FRQ");
         },
         "  Zapis TEST.FRQ: Is a directory", ""},
        {"the disk full", first + "\r\n",
         [](platform::test::TestFileSystem& files) {
             files.FailNext(FileOperation::Write, ENOSPC, 1);
         },
         "  Zapis TEST.FRQ: No space left on device", first + "\r\n"},
        {"the sync fails", first + "\r\n",
         [](platform::test::TestFileSystem& files) { files.FailNext(FileOperation::Sync, EIO, 1); },
         "  Zapis TEST.FRQ: Input/output error", first + "\r\n"},
        {"a last line without its end", first, [](platform::test::TestFileSystem&) {}, "",
         first + "\r\n" + second},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
        pc.files.WriteFile("TEST.LOG", logging_test::RecordImage(logging_test::Contact(1, "SP1ABC")));
        if (!row.fileBefore.empty()) {
            pc.files.WriteFile("TEST.FRQ", row.fileBefore);
        }
        RadioMoves(On(7'025'000, RigMode::Cw));
        // Just before the Enter that finishes line 2 (13 keys left with the 12 of line 3)
        // the fault is set; the message line is read as line 3 begins.
        Type("SP2XYZ\r\r\rKR\r");
        LogContact("SP3QQQ", "KR");
        std::string message;
        std::string fileAfter;
        pc.keyboard.SetBeforeKeyHook([this, &row, &message, &fileAfter] {
            if (pc.keyboard.Remaining() == 13) {
                row.fault(pc.files);
            }
            if (pc.keyboard.Remaining() == 12) {
                message = platform::test::ScreenText(25, 25, 3, 60);
                fileAfter = pc.files.Exists("TEST.FRQ") ? pc.files.ReadFile("TEST.FRQ") : "";
            }
        });
        RunUntilIdle();
        pc.keyboard.SetBeforeKeyHook(nullptr);
        EXPECT_EQ(message.substr(0, std::string(row.message).size()), row.message);
        if (!row.fileAfter.empty()) {
            EXPECT_EQ(fileAfter, row.fileAfter);
        }
        // The next contact was logged as usual, and a restart reads what the file holds.
        ASSERT_EQ(LogBytes().size(), 3U * 58);
        EXPECT_EQ(LogBytes().substr(58 + 22, 6), "SP2XYZ");
        Restart();
        platform::services.rig = nullptr;
        Quit();
        EXPECT_EQ(RunToEnd(), 0);
        EXPECT_EQ(ContactFrequencyHz(1), row.fileBefore.empty() ? 0U : 3'512'000U);
        EXPECT_EQ(ContactFrequencyHz(2), row.fileAfter.size() > first.size() + 2 ? 7'025'000U : 0U);
        platform::services.rig = &rig;
    }
}

// A band changed by a correction (Alt-F4 on an older line) drops the contact's frequency,
// which was read on the other band: in memory, in the frequency file as the next start
// reads it, and in the file written at the end; also when the band is changed back. Another
// contact's frequency stays.
TEST_F(RigFollowTest, ABandCorrectionDropsTheContactsFrequency) {
    struct Row {
        const char* name;
        int changes; // Alt-F4 presses on line 1
        const char* band;
    };
    const Row rows[] = {{"to 40 m", 1, "40 "}, {"to 40 m and back to 80 m", 2, "80 "}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        platform::services.rig = &rig;
        pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
        RadioMoves(On(3'512'000, RigMode::Cw));
        LogContact("SP1ABC", "GD");
        LogContact("SP2XYZ", "KR");
        Press({Ext(scan::Up), Ext(scan::Up)});
        for (int i = 0; i < row.changes; ++i) {
            Press(Ext(scan::AltF1 + 3));
        }
        RunUntilIdle();
        ASSERT_EQ(logTable.current, 1);
        EXPECT_EQ(logTable.Record(1).band.View(), row.band);
        EXPECT_EQ(ContactFrequencyHz(1), 0U);
        EXPECT_EQ(ContactFrequencyHz(2), 3'512'000U);

        Restart();
        platform::services.rig = nullptr;
        RunUntilIdle();
        EXPECT_EQ(ContactFrequencyHz(1), 0U) << "the dropped frequency came back";
        EXPECT_EQ(ContactFrequencyHz(2), 3'512'000U);
        Restart();
        Quit();
        EXPECT_EQ(RunToEnd(), 0);
        const std::string file = pc.files.ReadFile("TEST.FRQ");
        EXPECT_EQ(file.find("1 "), std::string::npos) << file;
        EXPECT_EQ(file.substr(0, 10), "2 3512000 ");
    }
}

// A correction of the call, or a new time (Alt-F), keeps the contact's frequency: its line in
// the file names the call and time, and is written again for the contact as it is now.
TEST_F(RigFollowTest, ACallOrTimeCorrectionKeepsTheContactsFrequency) {
    struct Row {
        const char* name;
        std::vector<KeyCode> keys; // on line 1's call field
        const char* call;
    };
    const Row rows[] = {
        {"the call",
         {KeyEnd, KeyBackspace, 'D', KeyEnter, KeyEnter, KeyEnter, KeyEnter}, "SP1ABD"},
        {"the time", {Ext(scan::AltF), '0', '9', '5', '9', KeyEnter, KeyEsc}, "SP1ABC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshStart();
        platform::services.rig = &rig;
        pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
        RadioMoves(On(3'512'000, RigMode::Cw));
        LogContact("SP1ABC", "GD");
        Press(Ext(scan::Up));
        for (const KeyCode key : row.keys) {
            Press(key);
        }
        RunUntilIdle();
        EXPECT_EQ(logTable.Record(1).call.View(), row.call);
        Restart();
        platform::services.rig = nullptr;
        RunUntilIdle();
        EXPECT_EQ(logTable.Record(1).call.View(), row.call);
        EXPECT_EQ(ContactFrequencyHz(1), 3'512'000U) << "the corrected contact lost its frequency";
    }
}
