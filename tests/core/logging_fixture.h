#pragma once
// Running the program on the test PC: the county file and the contest name in place, a
// script of keys, and readers for the log file and the screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "core/startup.h"
#include "console/platform/exit_path.h"
#include "console/platform/keyboard.h"
#include "console/platform/text_output.h"
#include "console/platform/text_page.h"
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

// Keys of the program: extended keys by scan code.
inline KeyCode Ext(std::uint8_t scanCode) { return ExtendedKey(scanCode); }

} // namespace logging_test

class LoggingTest : public PlatformTest {
protected:
    void SetUp() override {
        ResetProgram();
        pc.files.WriteFile("POWIATY.DAT", logging_test::CountyFile);
        pc.program.SetArguments({"TEST"});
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
        pc.keyboard.Type(call);
        pc.keyboard.Type("\r\r\r");
        pc.keyboard.Type(exchange);
        pc.keyboard.Type("\r");
    }

    // Alt-X and the answer T: a regular end.
    void Quit() {
        pc.keyboard.Press(logging_test::Ext(scan::AltX));
        pc.keyboard.Type("T");
    }

    // Starts the program anew on the same files, as the operator would.
    void Restart() {
        ResetProgram();
        platform::ResetExitPath();
        platform::ResetKeyboardState();
        platform::ResetTextPage();
        platform::ResetTextOutput();
        pc.keyboard.Clear();
    }

    std::string LogBytes() const { return pc.files.ReadFile("TEST.LOG"); }

    // Text of log window row r (1..11), window columns first..last.
    static std::string LogRow(int row, int first = 1, int last = 59) {
        return platform::test::RowText(8 + row, 1 + first, 1 + last);
    }
};
