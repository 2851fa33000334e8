#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "console/platform/rig.h"
#include "console/platform/services.h"
#include "core/logging_fixture.h"
#include "core/program_state.h"
#include "rig/rig_bands.h"
#include "rig/rig_follow.h"

using logging_test::Ext;
using platform::RigMode;
using platform::RigReading;
using platform::test::AttributeAt;
using platform::test::RowText;

namespace {

// A radio moved by the test's key script: each reading queued is the change that the
// foreground takes at the next RigEventKey, and the latest reading from then on.
class TestRig final : public platform::Rig {
public:
    void Queue(const RigReading& reading) { queued_.push_back(reading); }
    bool TakeChange(RigReading& reading) override {
        if (queued_.empty()) {
            reading = latest_;
            return false;
        }
        latest_ = queued_.front();
        queued_.pop_front();
        reading = latest_;
        return true;
    }
    RigReading Latest() override { return latest_; }
    void SetPtt(bool /*on*/) override {}

private:
    std::deque<RigReading> queued_;
    RigReading latest_;
};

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
        {"20 m in an HF contest", "KF NADMOR", On(14'025'000, RigMode::Cw), "80 ", "C",
         "   14025.0 kHz CW  ", true},
        {"80 m in a 2 m contest", "UKF", On(3'512'000, RigMode::Ssb), "2  ", "S",
         "    3512.0 kHz SSB ", true},
        {"FM on 80 m", "KF NADMOR", On(3'600'000, RigMode::Fm), "80 ", "S",
         "    3600.0 kHz FM  ", false},
        {"2 m in a 2 m contest", "UKF", On(144'300'000, RigMode::Fm), "2  ", "F",
         "  144300.0 kHz FM  ", false},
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
