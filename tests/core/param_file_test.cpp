/*
 * Checks which contest names are accepted, then how a parameter file becomes program state and is
 * written back. A test builds a twenty-line text, stores it as TEST.PAR and calls ReadParams,
 * which reports only through shared globals: the station data, the keying register, the message
 * buffers, the working time, the band and the own position. The port tables are an input too,
 * because they decide whether a stored register is accepted, so a test must fill them before it
 * reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/contest_params.h"
#include "core/contest_setup.h"
#include "core/param_file.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "scoring/locator.h"
#include "support/platform_fixture.h"

namespace {

class ParamFileTest : public PlatformTest {
protected:
    void SetUp() override {
        ResetProgram();
        // ReadParams and WriteParams take no file name; this is what leads them to TEST.PAR.
        programState.contestName = "TEST";
        // With both counts zero a read leaves the keying register as it was, so tests that don't
        // concern ports can store any number there.
        comCount = 0;
        lptCount = 0;
    }

    // Lines in order: five of station data, category, keying register in decimal, locator, ten
    // messages, working time, database option. Tests swap single values by searching for "UKF",
    // "JO90AB" or "-42", so each of these must stay unique in the text.
    static std::string File(std::string_view registerLine, std::string_view category = "UKF") {
        std::string text = "SP9TAL\r\nKZ\r\nJAN KOWALSKI\r\nUL. DLUGA 1\r\nGORA\r\n";
        text += std::string(category) + "\r\n" + std::string(registerLine) + "\r\nJO90AB\r\n";
        for (int i = 1; i <= 10; ++i) {
            // The fifth message is an empty line, which must still fill its own place: otherwise
            // "F6 TEXT" would land in buffer 5 and the later lines would shift too.
            text += i == 5 ? std::string() : "F" + std::to_string(i) + " TEXT";
            text += "\r\n";
        }
        text += "-42\r\nTRUE\r\n";
        return text;
    }
};

} // namespace

TEST(ContestNameTest, IsValidFileNameRefusesEmptyNamesAndTheDosSeparators) {
    struct Row {
        const char* name;
        bool valid;
    };
    // In the last two rows the dot is the thirteenth character, which passes, and then the
    // twelfth, which is refused.
    const Row rows[] = {
        {"TEST", true},        {"abc", true},          {"A-1", true},
        {"_$~!@#", true},      {"TEST.1", false},      {"MY LOG", false},
        {"A/B", false},        {"", false},            {"..", false},
        {"C:", false},         {"A\\B", false},        {"(A)", false},
        {"A*", false},         {"A+B", false},         {"A,B", false},
        {"A;B", false},        {"A<B", false},         {"A=B", false},
        {"A>B", false},        {"A?", false},          {"[A]", false},
        {"A\nB", false},       {"\tAB", false},        {"AB\x1B", false},
        {"A\x7F", false},      {"\x82T", false},       {"\xC5\x81ODZ", false},
        {"~A", true},
        // Only the first twelve characters are looked at.
        {"ABCDEFGHIJKL.X", true}, {"ABCDEFGHIJK.X", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsValidFileName(row.name), row.valid);
    }
}

TEST_F(ParamFileTest, ReadingTakesEveryLine) {
    // The port has to be listed before the read: 1020 is 3FCh, and it is accepted only as a
    // register of a counted port. The tables are used from index 1.
    ComBases[1] = 0x3F8;
    comCount = 1;
    pc.files.WriteFile("TEST.PAR", File("1020")); // 3F8h + 4
    ReadParams();
    EXPECT_EQ(contestParams.stationCall, "SP9TAL");
    EXPECT_EQ(contestParams.sentReport, "KZ");
    EXPECT_EQ(contestParams.operatorName, "JAN KOWALSKI");
    EXPECT_EQ(contestParams.homeAddress, "UL. DLUGA 1");
    EXPECT_EQ(contestParams.fieldAddress, "GORA");
    EXPECT_EQ(contestParams.category, "UKF");
    EXPECT_EQ(contestParams.locator, "JO90AB");
    EXPECT_EQ(keyerSettings.keyingRegister, 0x3FC);
    EXPECT_EQ(CwBuffers[1], "F1 TEXT");
    EXPECT_TRUE(CwBuffers[5].Empty());
    EXPECT_EQ(CwBuffers[10], "F10 TEXT");
    EXPECT_EQ(workTicks, 0) << "a negative working time is read as none";
    EXPECT_TRUE(programState.databaseUse);
    EXPECT_EQ(programState.currentBand, 3);
}

// The band a contest starts on is its category's; the own position comes from a valid
// locator whatever the category (JO90AB: the centre of its subsquare, 18 1/24 E, 50 1/24 + 1/48 N).
TEST_F(ParamFileTest, TheCategorySetsTheBandAndAValidLocatorTheOwnPosition) {
    struct Row {
        const char* category;
        const char* locator;
        std::uint8_t band;
        bool positioned;
    };
    const Row rows[] = {
        {"KF NADMOR", "JO90AB", 1, true},    {"KF QRP", "JO90AB", 1, true},
        {"UKF", "JO90AB", 3, true},          {"DO KONTR.KF", "JO90AB", 1, true},
        {"DO KONTR.UKF", "JO90AB", 3, true}, {"DO KONTR.UKF", "JO90", 3, false},
        {"XYZ", "JO90AB", 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.category) + " " + row.locator);
        std::string text = File("744", row.category);
        text.replace(text.find("JO90AB"), 6, row.locator);
        pc.files.WriteFile("TEST.PAR", text);
        programState.currentBand = 2; // an unknown category keeps the band
        // No real result for JO90AB is -1, so a value still at -1 shows that the four-character
        // locator wrote no position.
        ownLon = -1;
        ownLat = -1;
        ReadParams();
        EXPECT_EQ(programState.currentBand, row.band);
        if (row.positioned) {
            // A subsquare is 1/12 degree wide and 1/24 high. Column A adds half a width, 1/24, to
            // 18; row B adds one whole height and a half, 1/24 + 1/48, to 50.
            EXPECT_NEAR(ownLon, 18.0 + 1.0 / 24, 1e-9);
            EXPECT_NEAR(ownLat, 50.0 + 1.0 / 24 + 1.0 / 48, 1e-9);
        } else {
            EXPECT_EQ(ownLon, -1);
            EXPECT_EQ(ownLat, -1);
        }
    }
}

TEST_F(ParamFileTest, AWorkingTimeOutsideTheSigned32BitRangeIsReadAsNone) {
    struct Row {
        const char* name;
        const char* line;
        std::int32_t ticks;
    };
    // 2147483647 is kept, and one more gives 0 instead of wrapping to a negative count. The $ form
    // is read as a number as well, so it ends in 0 by its range and not in a runtime error.
    const Row rows[] = {
        {"an ordinary count", "70000", 70000},
        {"the largest count", "2147483647", INT32_MAX},
        {"negative", "-42", 0},
        {"the smallest count", "-2147483648", 0},
        {"past 32 bits signed", "2147483648", 0},
        {"the largest unsigned 32-bit number", "4294967295", 0},
        {"hexadecimal", "$FFFFFFFF", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = File("744");
        text.replace(text.find("-42"), 3, row.line);
        pc.files.WriteFile("TEST.PAR", text);
        // A non-zero start value proves that the zeros come from the read itself.
        SetWorkTicks(12345);
        ReadParams();
        EXPECT_EQ(workTicks, row.ticks);
    }
}

TEST_F(ParamFileTest, TextsAreCutToTheirCapacity) {
    std::string text = File("744");
    text.replace(0, 6, std::string(40, 'A'));
    text.replace(text.find("UKF"), 3, "KF NADMOR 1234567");
    pc.files.WriteFile("TEST.PAR", text);
    ReadParams();
    // Of the 40 letters 35 are kept; the category keeps 12 of its 17 characters.
    EXPECT_EQ(contestParams.stationCall, std::string(35, 'A'));
    EXPECT_EQ(contestParams.category, "KF NADMOR 12");
    EXPECT_EQ(programState.currentBand, 1);
    EXPECT_EQ(contestParams.sentReport, "KZ"); // the rest of the long line was skipped
}

TEST_F(ParamFileTest, AStoredKeyingRegisterMustBelongToAPortOfThisMachine) {
    struct Row {
        const char* name;
        const char* stored;
        std::uint8_t serialPorts;
        std::uint8_t parallelPorts;
        std::uint16_t expected;
    };
    // A serial port is keyed through base + 4 and a parallel one through base + 2: 764 is 2F8h +
    // 4, 890 is 378h + 2. 744 is 2E8h, which fits neither listed base, so the first parallel port
    // is taken, or the first serial port if there is none.
    const Row rows[] = {
        {"the modem control register of COM2", "764", 2, 1, 0x2FC},
        {"the control register of LPT1", "890", 2, 1, 0x37A},
        {"a base address is no register: LPT1 instead", "1016", 2, 1, 0x37A},
        {"no such port: the first parallel port", "744", 2, 2, 0x37A},
        {"without a parallel port: the first serial port", "744", 2, 0, 0x3FC},
        {"without any port the register stays", "1020", 0, 0, 0x2E8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bases are the same for every row; the counts alone decide which of them exist. That
        // is why 1020 is refused in the last row although ComBases[1] would match it.
        ComBases[1] = 0x3F8;
        ComBases[2] = 0x2F8;
        LptBases[1] = 0x378;
        LptBases[2] = 0x278;
        comCount = row.serialPorts;
        lptCount = row.parallelPorts;
        // The last row stores a different number, so finding 2E8h afterwards means the old
        // register was kept.
        keyerSettings.keyingRegister = 0x2E8;
        pc.files.WriteFile("TEST.PAR", File(row.stored));
        ReadParams();
        EXPECT_EQ(keyerSettings.keyingRegister, row.expected);
    }
}

TEST_F(ParamFileTest, WritingGivesTheTwentyLinesBack) {
    pc.files.WriteFile("TEST.PAR", File("744", "KF QRP"));
    ReadParams();
    keyerSettings.keyingRegister = 0x37A;
    // The working time written is the argument, not workTicks, which the read has just set to 0
    // from "-42".
    WriteParams(123456);
    EXPECT_EQ(pc.files.ReadFile("TEST.PAR"), "SP9TAL\r\nKZ\r\nJAN KOWALSKI\r\nUL. DLUGA 1\r\nGORA\r\n"
                                             "KF QRP\r\n890\r\nJO90AB\r\n"
                                             "F1 TEXT\r\nF2 TEXT\r\nF3 TEXT\r\nF4 TEXT\r\n\r\n"
                                             "F6 TEXT\r\nF7 TEXT\r\nF8 TEXT\r\nF9 TEXT\r\n"
                                             "F10 TEXT\r\n123456\r\nTRUE\r\n");
    programState.databaseUse = false;
    WriteParams(-5);
    const std::string text = pc.files.ReadFile("TEST.PAR");
    // The last 11 bytes are "-5" and "FALSE" with their line ends, 4 + 7. A negative time is
    // written as given; only reading turns it into 0.
    EXPECT_EQ(text.substr(text.size() - 11), "-5\r\nFALSE\r\n");
}
