// The keying outputs: the ports the machine lists, the serial and parallel drivers at the
// register bits, the port commands, RTS, the side-tone and the release at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/process/exit_path.h"
#include "platform/time/interrupts.h"
#include "platform/test/screen_reader.h"
#include "keyer_test_support.h"
#include "keyer/sending_engine.h"
#include "commands/keyer_commands.h"

namespace {

using keyer_test::Com1Register;
using keyer_test::Com2Register;
using keyer_test::KeyerTest;
using keyer_test::Lpt1Register;
using keyer_test::Lpt2Register;
using platform::test::AttributeAt;
using platform::test::RecordingPort;
using platform::test::RowText;
using Event = RecordingPort::LineEvent;

// The lines of the events, without their times: "DTR1 DTR0".
std::string LinesOf(const std::vector<Event>& events) {
    // The space goes in before every event but the first. The level digit follows the line's name
    // directly, so OUT2 going high reads "OUT21" and going low "OUT20".
    std::string text;
    for (const Event& event : events) {
        text += (text.empty() ? "" : " ") + event.line + (event.level ? "1" : "0");
    }
    return text;
}

// Adds nothing to KeyerTest but a suite name of its own, so these tests are listed and can be
// filtered as a group.
class KeyingDriverTest : public KeyerTest {};

TEST_F(KeyingDriverTest, PortTablesComeFromTheBiosDataArea) {
    // The arguments are the number of serial ports, then of parallel ports. Changing the mapping
    // does not by itself refresh the tables, so ReadPortTables follows each call.
    pc.MapPorts(2, 1);
    ReadPortTables();
    EXPECT_EQ(comCount, 2);
    EXPECT_EQ(lptCount, 1);
    // The tables are indexed by the port's number, so COM1 is entry 1, and an entry beyond the
    // count must read 0.
    EXPECT_EQ(ComBases[1], 0x3F8);
    EXPECT_EQ(ComBases[2], 0x2F8);
    EXPECT_EQ(ComBases[3], 0) << "beyond the count";
    EXPECT_EQ(LptBases[1], 0x378);
    EXPECT_EQ(LptBases[2], 0);

    // A second reading with more ports must replace both counts and fill the entries that were 0
    // before, up to COM4 and LPT3.
    pc.MapPorts(4, 3);
    ReadPortTables();
    EXPECT_EQ(comCount, 4);
    EXPECT_EQ(lptCount, 3);
    EXPECT_EQ(ComBases[4], 0x2E8);
    EXPECT_EQ(LptBases[3], 0x3BC);
}

TEST_F(KeyingDriverTest, IdentifyPortNamesTheRegisterAndSelectsItsDriver) {
    struct Row {
        const char* name;
        std::uint16_t keyingRegister;
        const char* portName;
        const KeyingDriver* driver;
        // The byte read back from the keying register once the port is selected. 0x0D is 0x01 +
        // 0x04 + 0x08: STROBE, INIT and SELECT IN all set, which on a parallel port is the key up.
        std::uint8_t registerAfter;
    };
    const Row rows[] = {
        {"first serial port",                       Com1Register, "COM1", &ComDriver, 0x00},
        {"second serial port",                      Com2Register, "COM2", &ComDriver, 0x00},
        {"parallel port: STROBE and SELECT IN set", Lpt1Register, "LPT1", &LptDriver, 0x0D},
        {"the start-up default belongs to no port", 0x2E8,        "",     nullptr,    0x00},
        {"a serial port the machine lacks",         0x3EC,        "",     nullptr,    0x00},
        {"a base address, not a register",          0x3F8,        "",     nullptr,    0x00},
    };
    // The rows share one machine without a restart, so the rows that belong to no port also prove
    // that the name and driver chosen by the row before are cleared.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UsePort(2, 1, row.keyingRegister), row.portName);
        EXPECT_EQ(portName, row.portName);
        EXPECT_EQ(selectedDriver, row.driver);
        EXPECT_EQ(platform::PortIn(row.keyingRegister), row.registerAfter);
    }
}

TEST_F(KeyingDriverTest, IdentifyPortOpensTheDevice) {
    UsePort(1, 1, Lpt1Register);
    EXPECT_EQ(pc.lpt[0].OpenCount(), 1);
    EXPECT_EQ(pc.com[0].OpenCount(), 0) << "only the keying port's device is opened";
    // STROBE is the only line that moves. SELECT IN has no event because it was already high when
    // the device opened, and selecting the port must not touch it.
    EXPECT_EQ(LinesOf(pc.lpt[0].Events()), "STROBE1") << "the key up since the open";
}

TEST_F(KeyingDriverTest, SelectingAParallelPortNeverPutsItsKeyDown) {
    // The device opens with its key up; the first write it is given must not put it down,
    // not even for the moment before STROBE and SELECT IN are set.
    struct Row {
        const char* name;
        std::uint16_t startRegister;
        char lptDigit; // '\0': only the port of the contest, identified at start-up
        std::uint16_t keyingRegister;
    };
    const Row rows[] = {
        {"start-up on LPT1",                Lpt1Register, '\0', Lpt1Register},
        {"LPT1 command from COM1",          Com1Register, '1',  Lpt1Register},
        {"LPT2 command from LPT1",          Lpt1Register, '2',  Lpt2Register},
        {"LPT1 command with LPT1 selected", Lpt1Register, '1',  Lpt1Register},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts on a fresh machine with empty records, so every event found below comes
        // from the selection itself.
        Restart();
        for (RecordingPort& port : pc.lpt) {
            port.ClearEvents();
        }
        UsePort(1, 2, row.startRegister);
        // The command runs on top of the start-up selection, so a row with a digit goes through
        // two selections, and both are covered by the check below.
        if (row.lptDigit != '\0') {
            SelectLptPort(row.lptDigit);
        }
        ASSERT_EQ(keyerSettings.keyingRegister, row.keyingRegister);
        ASSERT_EQ(selectedDriver, &LptDriver);
        // Both parallel ports are searched, since in the change from LPT1 to LPT2 neither the port
        // given up nor the new one may show a key down.
        for (const RecordingPort& port : pc.lpt) {
            SCOPED_TRACE(port.Name());
            for (const Event& event : port.Events()) {
                // The parallel key is inverted: SELECT IN low is key down. One such event fails
                // the test, even if the line goes high again straight after.
                EXPECT_FALSE(event.line == "SELECTIN" && !event.level) << "key down";
            }
        }
        // The mask 0x09 picks bit 0, STROBE, and bit 3, SELECT IN. The first check reads the
        // emulated port, the second what reached the device, and the two must agree.
        EXPECT_EQ(platform::PortIn(row.keyingRegister) & 0x09, 0x09);
        EXPECT_EQ(pc.lpt[row.keyingRegister == Lpt1Register ? 0 : 1].Register() & 0x09, 0x09);
    }
}

TEST_F(KeyingDriverTest, ADeviceThatCannotBeOpenedLeavesNoDriver) {
    // The failure has to be set before UsePort, because choosing the port is what opens its
    // device.
    pc.com[0].FailOpen("/dev/ttyS0: brak uprawnien");
    EXPECT_EQ(UsePort(1, 0, Com1Register), "");
    EXPECT_EQ(selectedDriver, nullptr);
    // Kept for the start to say once the main screen stands, which would cover it now.
    EXPECT_EQ(KeyingPortNotice(), "  COM1 nie otwarty: /dev/ttyS0: brak uprawnien");
    // An empty port name is how "no port" is kept, and the panel shows it as BRAK.
    EXPECT_EQ(PanelPortText(portName), "BRAK");

    // The engine goes on with the side-tone only.
    Install();
    ReplaceSendQueue("E");
    // The trace lists key levels with their length in engine ticks: down 9 for the dot, then up 31
    // until the engine is idle. The timing is the same as with a serial port selected.
    EXPECT_EQ(TraceText(), "D9 U31");
    EXPECT_TRUE(pc.com[0].Events().empty());
}

// A port change whose new device does not open: the old port is given up all the same (its
// DTR and RTS down), the message line says why, and the panel that no port keys.
TEST_F(KeyingDriverTest, APortThatFailsToOpenOnChangeIsSaidAndTheOldOneReleased) {
    UsePort(2, 0, Com1Register);
    // RTS is raised first so that its release leaves a visible event. DTR never moved, so the
    // record holds only RTS1 and RTS0.
    ToggleRts();
    pc.com[1].FailOpen("/dev/null to nie port szeregowy");
    SelectComPort('2');
    EXPECT_EQ(selectedDriver, nullptr);
    EXPECT_EQ(platform::PortIn(Com1Register) & 0x03, 0x00);
    EXPECT_EQ(LinesOf(pc.com[0].Events()), "RTS1 RTS0");
    // The message is 51 characters long and fills columns 3 to 53, so the rest of the 58 columns
    // read is cut off before comparing.
    EXPECT_EQ(RowText(25, 3, 60).substr(0, 51),
              "  COM2 nie otwarty: /dev/null to nie port szeregowy");
    // AttributeAt takes the column first and then the row, the reverse of RowText, so this is the
    // first cell of the message just read.
    EXPECT_EQ(AttributeAt(3, 25), 0x6F);
    EXPECT_EQ(RowText(7, 20, 23), "BRAK");
    EXPECT_EQ(RowText(7, 25, 29), "0 V  ");
}

TEST_F(KeyingDriverTest, SerialDriverKeysDtr) {
    UsePort(2, 0, Com1Register);
    Install();
    ReplaceSendQueue("E");
    EXPECT_EQ(TraceText(), "D9 U31") << "DTR set for dotTicks engine ticks";
    const std::vector<Event> events = pc.com[0].Events();
    EXPECT_EQ(LinesOf(events), "DTR1 DTR0") << "only the changes reach the device";
    ASSERT_EQ(events.size(), 2U);
    // The times come from the port's own record, so this checks that the device saw the dot at its
    // full length and not only the engine's count.
    EXPECT_EQ(events[1].tick - events[0].tick, 9U) << "no firmware tick fell inside";
    EXPECT_EQ(platform::PortIn(Com1Register), 0x00);
    EXPECT_TRUE(pc.com[1].Events().empty());
}

TEST_F(KeyingDriverTest, SerialDriverKeepsTheOtherBitsOfTheRegister) {
    UsePort(1, 0, Com1Register);
    Install();
    // 0x0A is 0x02 + 0x08. Keying may change bit 0 alone: down gives 0x0A + 0x01 = 0x0B, up gives
    // 0x0A again. A driver that wrote whole bytes would drop RTS and OUT2.
    platform::PortOut(Com1Register, 0x0A); // RTS and OUT2 on
    ReplaceSendQueue("T");
    EngineTick();
    EXPECT_EQ(platform::PortIn(Com1Register), 0x0B);
    TraceUntilIdle();
    EXPECT_EQ(platform::PortIn(Com1Register), 0x0A);
}

TEST_F(KeyingDriverTest, ParallelDriverKeysSelectInInverted) {
    UsePort(0, 1, Lpt1Register);
    Install();
    // Selecting the port has already recorded STROBE1. Without clearing it, the list of SELECT IN
    // changes below would not match.
    pc.lpt[0].ClearEvents();
    ReplaceSendQueue("A");
    EngineTick();
    EXPECT_EQ(platform::PortIn(Lpt1Register), 0x05) << "key down: SELECT IN clear";
    // One tick of the dot was spent by EngineTick above, so the dot of 9 shows as D8. Then come a
    // gap of 8, the dash of 28 and the closing 31.
    EXPECT_EQ(TraceText(), "D8 U8 D28 U31");
    EXPECT_EQ(platform::PortIn(Lpt1Register), 0x0D) << "idle: bits 0 and 3 set, INIT kept";
    EXPECT_EQ(LinesOf(pc.lpt[0].Events()), "SELECTIN0 SELECTIN1 SELECTIN0 SELECTIN1");
}

TEST_F(KeyingDriverTest, SideToneFollowsTheKey) {
    UsePort(1, 0, Com1Register);
    Install();
    ReplaceSendQueue("E");
    // One tick is enough to start the dot, and the tone has to sound in that same tick.
    EngineTick();
    EXPECT_EQ(pc.speaker.CurrentToneHz(), 500);
    TraceUntilIdle();
    EXPECT_EQ(pc.speaker.CurrentToneHz(), 0);
    // Every element tick starts the tone again; the last one ends it.
    const auto events = pc.speaker.Events();
    ASSERT_EQ(events.size(), 11U);
    EXPECT_EQ(events.back().toneHz, 0);
}

TEST_F(KeyingDriverTest, ToneOf18HzOrLessSoundsNothing) {
    UsePort(1, 0, Com1Register);
    Install();
    keyerSettings.toneHz = 18;
    ReplaceSendQueue("T");
    TraceUntilIdle();
    // Events that set the tone to 0 are allowed. The loop would also pass with no events at all,
    // so the DTR count after it shows that the dash was really sent.
    for (const auto& event : pc.speaker.Events()) {
        EXPECT_EQ(event.toneHz, 0);
    }
    EXPECT_EQ(pc.com[0].Events().size(), 2U) << "the key works without the tone";
}

TEST_F(KeyingDriverTest, StopSendingOfEachDriver) {
    struct Row {
        const char* name;
        int serial;
        int parallel;
        std::uint16_t keyingRegister;
        std::uint8_t registerAfter;
    };
    const Row rows[] = {
        {"serial: DTR clear",                  1, 0, Com1Register, 0x00},
        {"parallel: SELECT IN and STROBE set", 0, 1, Lpt1Register, 0x09},
        {"no driver",                          1, 0, 0x2E8,        0x00},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        UsePort(row.serial, row.parallel, row.keyingRegister);
        Install();
        if (row.parallel > 0) {
            // With the register at 0 the stop has to raise both lines itself. It ends at 0x09 and
            // not 0x0D, because INIT was dropped here too and StopSending does not bring it back.
            platform::PortOut(Lpt1Register, 0x00); // STROBE dropped by someone
        }
        ReplaceSendQueue("TTT");
        // Five ticks end inside the first dash, so the stop interrupts an element with more of the
        // queue still waiting.
        EngineTicks(5);
        ASSERT_TRUE(KeyDown());
        // Both values are set opposite to what the stop must leave, so the checks below cannot
        // pass on old state.
        cqSuspended = false;
        cqCounter = 40;
        StopSending();
        EXPECT_FALSE(KeyDown());
        EXPECT_EQ(platform::PortIn(row.keyingRegister), row.registerAfter);
        EXPECT_EQ(pc.speaker.CurrentToneHz(), 0);
        EXPECT_EQ(sendQueue, " ");
        EXPECT_EQ(morseEngine.elementTicks, 0);
        EXPECT_EQ(morseEngine.elementStep, 0);
        EXPECT_EQ(cqCounter, 0);
        EXPECT_TRUE(cqSuspended);
        // The one space holds back whatever comes next by an element gap and two ticks.
        AppendToSendQueue("E");
        EXPECT_EQ(TraceText(), "U8 D9 U31");
        RemoveKeyer();
    }
}

// The drivers reach the engine only through what it linked: with nothing linked no element
// keeps the key down past its tick, and a stop releases the key and leaves the engine alone.
TEST_F(KeyingDriverTest, WithoutTheEngineLinkedAnElementEndsAtItsTick) {
    UsePort(1, 0, Com1Register);
    ReplaceSendQueue("T");
    // A default-constructed SendingEngine takes away every link the drivers had, so KeyDash finds
    // nothing to count the element's length.
    SetSendingEngine(SendingEngine{});
    {
        // KeyDash is called with the ticks held, and the inner block gives the hold up again
        // before the register is checked and StopSending runs.
        platform::HoldTicks hold(platform::tickLock);
        ComDriver.KeyDash();
    }
    EXPECT_EQ(platform::PortIn(Com1Register), 0x00) << "the key up again";
    EXPECT_EQ(LinesOf(pc.com[0].Events()), "DTR1 DTR0");
    // A linked engine would set this counter to 0 and the queue to one space on a stop. Here both
    // must stay as they are.
    cqCounter = 40;
    StopSending();
    EXPECT_EQ(sendQueue, "T") << "the queue is the engine's";
    EXPECT_EQ(cqCounter, 40);

    // Puts back the links removed above, before the keyer is installed. The dot then gets its full
    // 9 ticks again.
    LinkKeyingDrivers();
    Install();
    ReplaceSendQueue("E");
    EXPECT_EQ(TraceText(), "D9 U31") << "linked again, the element is counted";
    RemoveKeyer();
}

TEST_F(KeyingDriverTest, RtsTogglesOnASerialPortOnly) {
    UsePort(1, 1, Com1Register);
    ToggleRts();
    EXPECT_EQ(RowText(7, 25, 29), "+12 V");
    EXPECT_EQ(platform::PortIn(Com1Register), 0x02);
    ToggleRts();
    // The text is padded to five characters so that it wipes out the whole of "+12 V".
    EXPECT_EQ(RowText(7, 25, 29), "0 V  ");
    EXPECT_EQ(AttributeAt(25, 7), 0x4F);
    EXPECT_EQ(platform::PortIn(Com1Register), 0x00) << "RTS off again";
    EXPECT_EQ(LinesOf(pc.com[0].Events()), "RTS1 RTS0");

    SelectLptPort('1');
    // Cell 6 * 80 + 24 counts from 0, so it is row 7, column 25, the first cell of the RTS field.
    // Anything ToggleRts drew there would overwrite the mark.
    platform::SetPageCell(6 * 80 + 24, {'#', 0x4F});
    ToggleRts();
    EXPECT_EQ(platform::test::CharacterAt(25, 7), '#') << "nothing shown on a parallel port";
    EXPECT_EQ(platform::PortIn(Lpt1Register), 0x0D);
}

TEST_F(KeyingDriverTest, ComCommandSelectsAnotherSerialPort) {
    UsePort(2, 0, Com1Register);
    // 0x0B is 0x01 + 0x02 + 0x08. All three lines are up beforehand, so each one's release shows
    // as an event of its own.
    platform::PortOut(Com1Register, 0x0B); // DTR, RTS and OUT2 on
    SelectComPort('2');
    EXPECT_EQ(keyerSettings.keyingRegister, Com2Register);
    EXPECT_EQ(selectedDriver, &ComDriver);
    EXPECT_EQ(portName, "COM2");
    EXPECT_EQ(RowText(7, 20, 23), "COM2");
    EXPECT_EQ(platform::PortIn(Com1Register), 0x00) << "old port: OUT2, DTR and RTS released";
    // The key goes up first, then the release: OUT2, RTS, DTR.
    EXPECT_EQ(LinesOf(pc.com[0].Events()), "DTR1 RTS1 OUT21 DTR0 OUT20 RTS0");
    EXPECT_EQ(RowText(7, 25, 29), "0 V  ") << "the new port's RTS";
    EXPECT_EQ(pc.com[1].OpenCount(), 1);
    // Showing the new port in the panel must leave the current window back on the log, whose top
    // left corner is column 1, row 8.
    const platform::WindowRect log = platform::CurrentWindow();
    EXPECT_EQ(log.left, 1);
    EXPECT_EQ(log.top, 8);
}

TEST_F(KeyingDriverTest, MissingPortGivesItsMessageAndTheOldDriverKeepsKeying) {
    UsePort(2, 1, Com1Register);
    Install();
    ReplaceSendQueue("TT");
    EngineTicks(3);
    ASSERT_TRUE(KeyDown());
    // Two serial ports are mapped, so COM3 is missing. The command releases the current port's
    // lines even when it then refuses the change, which is why the key is up below.
    SelectComPort('3');
    // The message takes 27 characters and 8 spaces fill the window up to column 37, 35 columns in
    // all, so a longer earlier message would leave nothing behind.
    EXPECT_EQ(RowText(25, 3, 37), "  No COM3on this machine..." + std::string(8, ' '));
    EXPECT_EQ(AttributeAt(3, 25), 0x6F);
    EXPECT_EQ(AttributeAt(38, 25), 0x07) << "the message window ends at column 37";
    EXPECT_EQ(keyerSettings.keyingRegister, Com1Register);
    EXPECT_EQ(selectedDriver, &ComDriver);
    EXPECT_FALSE(KeyDown()) << "its lines were released";
    // The refusal leaves the element and the queue as they were. The dash is not over after four
    // ticks, so the next one puts the key down again.
    EngineTick();
    EXPECT_TRUE(KeyDown()) << "the old driver keys the old register on the next tick";

    SelectLptPort('2');
    EXPECT_EQ(RowText(25, 3, 29), "  No LPT2on this machine...");
    // The digits 5 and 0 lie just outside the table's entries 1 to 4. They must be refused like
    // any missing port and never used as an index.
    SelectComPort('5');
    EXPECT_EQ(RowText(25, 3, 29), "  No COM5on this machine...");
    SelectComPort('0');
    EXPECT_EQ(RowText(25, 3, 29), "  No COM0on this machine...");
}

TEST_F(KeyingDriverTest, SwitchingPortsWhileSendingLeavesTheOldKeyUp) {
    struct Row {
        const char* name;
        std::uint16_t from;
        char kind; // 'C' or 'L'
        char digit;
        std::uint16_t to;
        // What the old register holds after the change. For a parallel port it is 0x0C: INIT and
        // SELECT IN high, so the key is up, and STROBE cleared from the idle 0x0D.
        std::uint8_t oldAfter;
    };
    const Row rows[] = {
        {"serial to parallel",   Com1Register, 'L', '1', Lpt1Register, 0x00},
        {"parallel to serial",   Lpt1Register, 'C', '2', Com2Register, 0x0C},
        {"parallel to parallel", Lpt1Register, 'L', '2', Lpt2Register, 0x0C},
        {"serial to serial",     Com1Register, 'C', '2', Com2Register, 0x00},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        UsePort(2, 2, row.from);
        Install();
        ReplaceSendQueue("TTT");
        // Five ticks end inside the first dash, so each change of port happens with the key down.
        EngineTicks(5);
        ASSERT_TRUE(KeyDown());
        if (row.kind == 'L') {
            SelectLptPort(row.digit);
        } else {
            SelectComPort(row.digit);
        }
        EXPECT_EQ(keyerSettings.keyingRegister, row.to);
        EXPECT_EQ(platform::PortIn(row.from), row.oldAfter) << "old key up and released";
        EngineTick();
        EXPECT_TRUE(KeyDown()) << "the element goes on on the new port at the next tick";
        EXPECT_EQ(platform::PortIn(row.from), row.oldAfter) << "and never on the old one";
        RemoveKeyer();
    }
}

TEST_F(KeyingDriverTest, SelectingAPortWhoseDeviceFailsLeavesNoDriver) {
    UsePort(2, 0, Com1Register);
    pc.com[1].FailOpen("/dev/ttyS1: urzadzenie zajete");
    SelectComPort('2');
    EXPECT_EQ(selectedDriver, nullptr);
    // The keying register has moved on to COM2 although its device did not open. A port the
    // machine lacks behaves differently: there the old register and driver stay.
    EXPECT_EQ(keyerSettings.keyingRegister, Com2Register);
    EXPECT_EQ(portName, "");
    EXPECT_EQ(RowText(25, 3, 52), "  COM2 nie otwarty: /dev/ttyS1: urzadzenie zajete ");
    EXPECT_EQ(platform::PortIn(Com1Register), 0x00);

    pc.com[1].FailOpen("");
    // COM2 is already the keying register, yet the command tries to open the device again instead
    // of treating the choice as unchanged.
    SelectComPort('2');
    EXPECT_EQ(selectedDriver, &ComDriver) << "a later try may succeed";
}

TEST_F(KeyingDriverTest, LptCommandSelectsTheParallelPort) {
    UsePort(1, 1, Com1Register);
    platform::PortOut(Com1Register, 0x0B);
    SelectLptPort('1');
    EXPECT_EQ(keyerSettings.keyingRegister, Lpt1Register);
    EXPECT_EQ(selectedDriver, &LptDriver);
    EXPECT_EQ(platform::PortIn(Lpt1Register), 0x0D);
    // 0x0B without bits 0 and 1 leaves 0x08. A change to another serial port clears OUT2 as well
    // and ends at 0x00.
    EXPECT_EQ(platform::PortIn(Com1Register), 0x08) << "DTR and RTS released, OUT2 left";
    EXPECT_EQ(RowText(7, 20, 23), "LPT1");
}

TEST_F(KeyingDriverTest, SideToneCommand) {
    struct Row {
        const char* name;
        const char* digits;
        bool toneOn;
        std::uint16_t toneHz;
        const char* shown;
    };
    // One after the other, from the tone on at 500 Hz.
    const Row rows[] = {
        {"DZW only toggles",            "",     false, 500, "WYL.  "},
        {"DZW again",                   "",     true,  500, "500 Hz"},
        {"DZW800 with the tone on",     "800",  false, 800, "WYL.  "},
        {"next DZW: on at 800",         "",     true,  800, "800 Hz"},
        {"not a number: toggled, kept", "X",    false, 800, "WYL.  "},
        {"hexadecimal",                 "$3E",  true,  62,  "62 Hz" },
        {"only three characters count", "1234", false, 123, "WYL.  "},
    };
    // There is no restart between the rows: each starts from the tone state and frequency the row
    // before left, so their order matters.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every call toggles the tone, whatever the text. A number also sets the frequency: "$3E"
        // is 3 * 16 + 14 = 62, and "1234" is cut to "123". Text that is no number keeps the old
        // value.
        SideToneCommand(row.digits);
        EXPECT_EQ(keyerSettings.toneOn, row.toneOn);
        EXPECT_EQ(keyerSettings.toneHz, row.toneHz);
        // The field starts at column 47, and only as many columns are read as the expected text
        // has: 47 to 52 for "500 Hz", 47 to 51 for "62 Hz".
        EXPECT_EQ(RowText(5, 47, 46 + static_cast<int>(std::string_view(row.shown).size())),
                  row.shown);
    }
}

TEST_F(KeyingDriverTest, ToneSwitchedOffInADashFallsSilentAtOnce) {
    UsePort(1, 0, Com1Register);
    Install();
    ReplaceSendQueue("T");
    EngineTicks(4);
    ASSERT_EQ(pc.speaker.CurrentToneHz(), 500);
    SideToneCommand("");
    // No tick has run since the command, so the command itself has to silence the speaker.
    EXPECT_EQ(pc.speaker.CurrentToneHz(), 0);
    // The rest of the dash is still keyed. Element ticks normally start the tone again, so they
    // too must respect the switch.
    TraceUntilIdle();
    EXPECT_EQ(pc.speaker.CurrentToneHz(), 0);
}

TEST_F(KeyingDriverTest, ReleaseAtShutdown) {
    struct Row {
        const char* name;
        int serial;
        int parallel;
        std::uint16_t keyingRegister;
        std::uint8_t before;
        std::uint8_t after;
    };
    const Row rows[] = {
        {"serial: DTR, RTS and OUT2 off",           1, 0, Com1Register, 0x0B, 0x00},
        {"parallel: bits 0 and 1 clear, bit 3 set", 0, 1, Lpt1Register, 0x03, 0x08},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        UsePort(row.serial, row.parallel, row.keyingRegister);
        platform::PortOut(row.keyingRegister, row.before);
        // The stop comes first and puts the key up, then both releases run whatever the port. In
        // the parallel row 0x03 becomes 0x0B by the stop, and clearing bits 0 and 1 leaves 0x08.
        StopSending();
        ReleaseForCom();
        ReleaseForLpt();
        EXPECT_EQ(platform::PortIn(row.keyingRegister), row.after);
    }
}

TEST_F(KeyingDriverTest, EveryExitStopsSendingAndReleasesThePort) {
    struct Row {
        const char* name;
        int serial;
        int parallel;
        std::uint16_t keyingRegister;
        std::uint8_t after;
    };
    const Row rows[] = {
        {"serial",   1, 0, Com1Register, 0x00},
        {"parallel", 0, 1, Lpt1Register, 0x0C},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::ResetExitPath(); // each exit its first
        Restart();                 // which registers the keying stage again
        UsePort(row.serial, row.parallel, row.keyingRegister);
        InstallKeyer();
        // Bit 1 is raised so that the exit has one more line to release: on the idle parallel port
        // 0x0D becomes 0x0F and must end at 0x0C.
        platform::PortOut(row.keyingRegister,
                          static_cast<std::uint8_t>(platform::PortIn(row.keyingRegister) | 0x02));
        ReplaceSendQueue("TTT");
        EngineTicks(5);
        try {
            // In the tests the exit ends by throwing ProgramExit, so the state it leaves behind
            // can be checked after the catch.
            platform::ExitProgram(3, platform::ExitReason::RuntimeError);
        } catch (const platform::test::ProgramExit& exit) {
            EXPECT_EQ(exit.exitCode, 3);
        }
        EXPECT_EQ(platform::PortIn(row.keyingRegister), row.after);
        EXPECT_EQ(sendQueue, " ") << "sending stopped";
        EXPECT_NE(platform::GetVector(0x08).routine, &TickHandler) << "vectors restored";
        // The last divisor written must be the timer's slowest nonzero one, about 18.2 interrupts
        // a second, and not the keyer's faster rate.
        EXPECT_EQ(pc.timer.DivisorsWritten().back(), 65535U);
        RecordingPort& device = row.serial > 0 ? pc.com[0] : pc.lpt[0];
        EXPECT_EQ(device.CloseCount(), 1);
        // An ordinary exit closes the device in the normal way. Only the crash path may mark it as
        // closed in a crash.
        EXPECT_FALSE(device.ClosedInCrash());
        EXPECT_EQ(device.Register(), row.after) << "the device heard the release";
    }
}

TEST_F(KeyingDriverTest, CrashReleasesTheLinesWithoutTheLock) {
    UsePort(1, 1, Lpt1Register);
    Install();
    ReplaceSendQueue("TTT");
    EngineTicks(5);
    ASSERT_TRUE(KeyDown());
    // The crash may come while the ticks are held: the handler must not wait for them.
    platform::tickLock.lock();
    platform::RunExitStage(platform::ExitStage::Keying, platform::ExitReason::Crash);
    platform::tickLock.unlock();
    // The key was down, with SELECT IN low. The crash release raises it and clears STROBE, which
    // gives 0x0C at the port and at the device.
    EXPECT_EQ(platform::PortIn(Lpt1Register), 0x0C);
    EXPECT_EQ(pc.lpt[0].Register(), 0x0C);
    EXPECT_EQ(pc.lpt[0].CloseCount(), 1);
    EXPECT_TRUE(pc.lpt[0].ClosedInCrash());
    // The queue still holds dashes, so this tick may go on keying. The device was closed by then
    // and must keep its last state, the key up.
    EngineTick();
    EXPECT_EQ(pc.lpt[0].Register(), 0x0C) << "a closed device hears no more keying";
}

TEST_F(KeyingDriverTest, ExitWhileTheTicksAreHeldElsewhereStillReleases) {
    UsePort(1, 0, Com1Register);
    Install();
    ReplaceSendQueue("TTT");
    EngineTicks(5);
    ASSERT_TRUE(KeyDown());
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    // The holder keeps the ticks until done is set, which happens only after ExitProgram has
    // finished. The exit therefore has to release the port without ever getting the lock.
    std::thread holder([&] {
        platform::HoldTicks hold(platform::tickLock);
        held = true;
        while (!done) {
            std::this_thread::yield();
        }
    });
    // Waits until the other thread really has the lock. Otherwise the exit could run first and
    // find the ticks free.
    while (!held) {
        std::this_thread::yield();
    }
    // The exception has to be caught here: leaving the test with the thread still joinable would
    // end the whole process in std::terminate.
    try {
        platform::ExitProgram(0);
    } catch (const platform::test::ProgramExit&) {
    }
    done = true;
    // The thread uses held and done by reference, so it must be over before they go out of scope.
    holder.join();
    EXPECT_EQ(platform::PortIn(Com1Register), 0x00) << "key up without the lock";
    EXPECT_EQ(pc.com[0].CloseCount(), 1);
}

} // namespace
