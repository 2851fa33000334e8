#pragma once
// Running the program on the test PC: the county file and the contest name in place, a
// script of keys, and readers for the log file and the screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "core/startup.h"
#include "platform/process/exit_path.h"
#include "platform/ports/ports.h"
#include "console/text_utils.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"
#include "support/platform_fixture.h"

namespace logging_test {

// A small county file: two counties and one special station.
inline constexpr std::string_view CountyFile = "# test counties\r\n"
                                               "[MNOZNIKI]\r\n"
                                               "GD Gdansk\r\n"
                                               "KR Krakow\r\n"
                                               "[ZNAKISPEC]\r\n"
                                               "SN0TEST       3\r\n";

// Bytes as two-digit hexadecimal numbers separated by blanks.
inline std::string Hex(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
        if (!text.empty()) {
            text += ' ';
        }
        text += digits;
    }
    return text;
}

inline std::string RecordImage(const QsoRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A finished contact as the log file holds it.
inline QsoRecord Contact(unsigned serial, std::string_view call, std::string_view exchange = "GD",
                         std::string_view band = "80 ", std::string_view mode = "S",
                         std::string_view time = "1200", int points = 1) {
    QsoRecord record{};
    record.serial = SerialText(serial);
    record.date = "211226";
    record.time = time;
    record.band = band;
    record.call = call;
    const std::string_view report = mode == "C" ? "599" : "59 ";
    record.rstSent = report;
    record.rstReceived = report;
    record.exchange = exchange;
    record.mode = mode;
    record.SetPoints(points);
    return record;
}

// A log file of count contacts with the calls SP1A01, SP1A02, ...
inline std::string NumberedLog(unsigned count) {
    std::string file;
    for (unsigned i = 1; i <= count; ++i) {
        char call[16];
        std::snprintf(call, sizeof call, "SP1A%02u", i);
        file += RecordImage(Contact(i, call));
    }
    return file;
}

// Keys of the program: extended keys by scan code.
inline KeyCode Ext(std::uint8_t scanCode) { return ExtendedKey(scanCode); }

} // namespace logging_test

class LoggingTest : public PlatformTest {
protected:
    void SetUp() override {
        ResetAll();
        pc.files.WriteFile("POWIATY.DAT", logging_test::CountyFile);
        pc.program.SetArguments({"TEST"});
    }

    static void ResetAll() { ResetProgram(); }

    // The keys of the start-up's dialogs: for a contest named on the command line that has
    // no parameter file yet, the set-up form filled in with NewContestKeys; then Esc leaves
    // the help pages and Esc accepts the time and date as they are. A test that types the
    // contest name at the prompt queues them itself, after the name.
    void QueueStartupKeys() {
        if (startupKeysQueued_) {
            return;
        }
        startupKeysQueued_ = true;
        if (pc.program.ArgumentCount() >= 1 && IsNewContest(pc.program.Argument(1))) {
            QueueNewContestKeys();
        }
        pc.keyboard.Press({KeyEsc, KeyEsc});
    }
    // The set-up form of a new contest: empty station fields, the first category, the
    // locator JO90AB, the port the chooser starts on (when the machine has one), accepted.
    void QueueNewContestKeys() {
        pc.keyboard.Type("\r\r\r\r\r\rJO90AB\r");
        if (PortEntries() > 0) {
            pc.keyboard.Press(KeyEnter);
        }
        pc.keyboard.Press(KeyEnter);
    }
    // The name typed at the prompt, then the keys of the start-up's dialogs.
    void TypeContestName(std::string_view line, bool newContest) {
        pc.keyboard.Type(line);
        startupKeysQueued_ = true;
        if (newContest) {
            QueueNewContestKeys();
        }
        pc.keyboard.Press({KeyEsc, KeyEsc});
    }
    // The keys of a new contest's set-up form as given, then those of the help pages and
    // the time dialog.
    void TypeSetupForm(std::string_view keys) {
        pc.keyboard.Type(keys);
        startupKeysQueued_ = true;
        pc.keyboard.Press({KeyEsc, KeyEsc});
    }
    // Serial and parallel ports of the test machine, as its firmware lists them.
    static int PortEntries() {
        const std::uint8_t equipment = platform::BiosDataByte(platform::EquipmentByteOffset);
        return platform::SerialPortCount(equipment) + platform::ParallelPortCount(equipment);
    }
    bool IsNewContest(std::string_view argument) const {
        std::string name(argument.substr(0, 8));
        for (char& c : name) {
            c = UpperLatinChar(c);
        }
        return !pc.files.Exists(name + ".PAR");
    }
    // Keys for the running program, behind those of the start-up.
    void Type(std::string_view text) {
        QueueStartupKeys();
        pc.keyboard.Type(text);
    }
    void Press(KeyCode key) {
        QueueStartupKeys();
        pc.keyboard.Press(key);
    }
    void Press(std::initializer_list<KeyCode> keys) {
        QueueStartupKeys();
        pc.keyboard.Press(keys);
    }

    // Runs the program until it ends and returns its exit code.
    int RunToEnd() {
        try {
            RunProgram();
            ADD_FAILURE() << "RunProgram returned";
        } catch (const platform::test::ProgramExit& exit) {
            return exit.exitCode;
        } catch (const platform::test::KeyScriptExhausted&) {
            ADD_FAILURE() << "the program still waits for a key";
        }
        return -1;
    }

    // Runs the program until it waits for a key the script does not have, so that a test
    // can look at the screen and the state in the middle of a session.
    void RunUntilIdle() {
        QueueStartupKeys();
        try {
            RunProgram();
            ADD_FAILURE() << "RunProgram returned";
        } catch (const platform::test::KeyScriptExhausted&) {
        } catch (const platform::test::ProgramExit& exit) {
            ADD_FAILURE() << "the program ended with exit code " << exit.exitCode;
        }
    }

    // Types a whole contact through the four fields, with the default reports.
    void LogContact(std::string_view call, std::string_view exchange) {
        Type(call);
        Type("\r\r\r");
        Type(exchange);
        Type("\r");
    }

    // Alt-X and the answer T: a regular end.
    void Quit() {
        Press(logging_test::Ext(scan::AltX));
        Type("T");
    }

    // Starts the program anew on the same files, as the operator would.
    void Restart() {
        ResetAll();
        platform::ResetExitPath();
        platform::ResetKeyboardState();
        platform::ResetTextPage();
        platform::ResetTextOutput();
        pc.keyboard.Clear();
        startupKeysQueued_ = false;
    }

    // A contest that was set up before: its parameter file and its log file.
    void ExistingContest(const std::string& log) {
        pc.files.WriteFile("TEST.PAR", ParamFile());
        pc.files.WriteFile("TEST.LOG", log);
    }
    static std::string ParamFile(std::string_view category = "KF NADMOR",
                                 std::string_view databaseOption = "FALSE") {
        std::string text = "SP9TAL\r\nKZ\r\nJAN\r\nHOME\r\nFIELD\r\n";
        text += std::string(category) + "\r\n744\r\nJO90AB\r\n";
        for (int i = 1; i <= 10; ++i) {
            text += "MSG" + std::to_string(i) + "\r\n";
        }
        text += "1234\r\n" + std::string(databaseOption) + "\r\n";
        return text;
    }

    // A new start in a directory that holds only the county file.
    void FreshStart() {
        Restart();
        for (const std::string& name : pc.files.Names()) {
            if (name != "POWIATY.DAT") {
                std::filesystem::remove(std::string(pc.files.Root()) + "/" + name);
            }
        }
    }

    std::string LogBytes() const { return pc.files.ReadFile("TEST.LOG"); }

private:
    bool startupKeysQueued_ = false;

protected:

    // Text of log window row r (1..11), window columns first..last, without trailing blanks.
    static std::string LogRow(int row, int first = 1, int last = 59) {
        std::string text = platform::test::RowText(8 + row, 1 + first, 1 + last);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
};
