#include <gtest/gtest.h>

#include <cstring>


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

RigReading On(std::int64_t hz, RigMode mode) { return {true, hz, mode}; }

} // namespace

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
        platform::services.rig = &rig;
    }
    void TearDown() override { platform::services.rig = nullptr; }

    // The radio moves while the operator waits in a field.
    void RadioMoves(const RigReading& reading) {
        rig.Queue(reading);
        Press(platform::RigEventKey);
    }
    QsoRecord StoredContact(unsigned index) {
        QsoRecord record{};
        const std::string log = LogBytes();
        EXPECT_GE(log.size(), index * 58U);
        if (log.size() >= index * 58U) {
            std::memcpy(&record, log.data() + (index - 1) * 58, sizeof record);
        }
        return record;
    }
    static std::string Strip() { return RowText(25, 62, 80); }

    TestRig rig;
};

TEST_F(RigFollowTest, TheNewLineTakesTheRadiosBandAndMode) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RadioMoves(On(3'512'000, RigMode::Cw));
    LogContact("SP1ABC", "GD");
    Type("SP2");
    RadioMoves(On(7'080'000, RigMode::Ssb)); // while the call is typed: the cursor stays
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
        rig = TestRig{};
        pc.files.WriteFile("TEST.PAR", ParamFile(row.category));
        RadioMoves(row.reading);
        RunUntilIdle();
        EXPECT_EQ(logTable.Current().band.View(), row.band);
        EXPECT_EQ(logTable.Current().mode.View(), row.mode);
        EXPECT_EQ(Strip(), row.strip);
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
    Type("\r\r\r\r"); // finished again as it was
    RunUntilIdle();
    EXPECT_EQ(StoredContact(1).band.View(), "80 ");
    EXPECT_EQ(StoredContact(1).mode.View(), "S");
    // Back on the new line, which starts on the radio's band and mode.
    EXPECT_EQ(logTable.current, logTable.newIndex);
    EXPECT_EQ(logTable.Current().band.View(), "40 ");
    EXPECT_EQ(logTable.Current().mode.View(), "C");
}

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
    EXPECT_EQ(pc.files.ReadFile("TEST.FRQ"), "1 3512000\r\n2 7025000\r\n");
    EXPECT_EQ(ContactFrequencyHz(3), 0U);
    // Read back with the log, without rig control, and written again with it at the end.
    Restart();
    platform::services.rig = nullptr;
    pc.files.WriteFile("TEST.FRQ", "1 3512000\r\n2 7025000\r\n2 7025000\r\n");
    Quit();
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(ContactFrequencyHz(1), 3'512'000U);
    EXPECT_EQ(ContactFrequencyHz(2), 7'025'000U);
    EXPECT_EQ(pc.files.ReadFile("TEST.FRQ"), "1 3512000\r\n2 7025000\r\n");
}

TEST_F(RigFollowTest, TheBandAndModeKeysTuneTheRadio) {
    using platform::RigTuneMode;
    using Tuning = TestRig::Tuning;
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RadioMoves(On(3'512'000, RigMode::Cw));
    Press(KeyAltF(4)); // 40 m: the first CW frequency there
    Press(KeyAltF(1)); // SSB on 40 m: LSB
    Press(KeyAltF(4)); // back to 80 m SSB: the first SSB frequency there
    Press(KeyAltF(2)); // 80 m CW: where the radio was on CW
    RunUntilIdle();
    const std::vector<Tuning> expected = {
        {7'020'000, RigTuneMode::Cw},
        {7'100'000, RigTuneMode::Lsb},
        {3'700'000, RigTuneMode::Lsb},
        {3'512'000, RigTuneMode::Cw},
    };
    EXPECT_EQ(rig.tunings, expected);
    EXPECT_EQ(logTable.Current().band.View(), "80 ");
    EXPECT_EQ(logTable.Current().mode.View(), "C");
    EXPECT_EQ(Strip(), "    3512.0 kHz CW  ");
}

TEST_F(RigFollowTest, SsbAbove10MhzIsUsbAndFmOnlyOn2m) {
    EXPECT_EQ(TuningMode(1, 9'999'999), platform::RigTuneMode::Lsb);
    EXPECT_EQ(TuningMode(1, 10'000'000), platform::RigTuneMode::Usb);
    EXPECT_EQ(TuningMode(1, 144'300'000), platform::RigTuneMode::Usb);
    EXPECT_EQ(TuningMode(2, 144'050'000), platform::RigTuneMode::Cw);
    EXPECT_EQ(TuningMode(3, 145'500'000), platform::RigTuneMode::Fm);
    EXPECT_EQ(TuningFrequencyHz(3, 3), 145'500'000);
    EXPECT_EQ(TuningFrequencyHz(3, 1), 144'300'000);
    EXPECT_EQ(TuningFrequencyHz(1, 3), 0);
    EXPECT_EQ(TuningFrequencyHz(0, 1), 0);
}

TEST_F(RigFollowTest, TheFollowWaitsForTheRadioToCarryTheTuningOut) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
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
    done.tunesDone = 1;
    RadioMoves(done);
    RunUntilIdle();
    EXPECT_EQ(logTable.Current().band.View(), "80 ");
}

TEST_F(RigFollowTest, ARadioThatDoesNotAnswerLeavesTheKeysAsWithoutRigControl) {
    pc.files.WriteFile("TEST.PAR", ParamFile("KF NADMOR"));
    RadioMoves(RigReading{});
    Press(KeyAltF(4));
    Press(KeyAltF(2));
    RunUntilIdle();
    EXPECT_TRUE(rig.tunings.empty());
    EXPECT_EQ(logTable.Current().band.View(), "40 ");
    EXPECT_EQ(logTable.Current().mode.View(), "C");
}
