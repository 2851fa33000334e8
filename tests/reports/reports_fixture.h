#pragma once
// The reports on the test PC: a contest called TEST with its station data, a log of
// contacts put straight into the table, and the run-time error path caught.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/test/test_platform.h"
#include "console/platform/text_output.h"
#include "console/window_stack.h"
#include "core/contest_params.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "keyer/keyer_display.h"
#include "support/platform_fixture.h"

namespace reports_test {

struct Contact {
    std::string_view serial;
    std::string_view date;
    std::string_view time;
    std::string_view band;
    std::string_view call;
    std::string_view rstSent;
    std::string_view rstReceived;
    std::string_view exchange;
    std::string_view mode;
};

// A small HF log and a small 2 m log.
inline const Contact HfLog[] = {
    {"   1", "211226", "0712", "80 ", "SP1ABC",   "59 ", "59 ", "GD",  "S"},
    {"   2", "211226", "0715", "40 ", "SQ2XYZ/P", "599", "579", "KR",  "C"},
    {"   3", "221226", "0001", "80 ", "SN0TEST",  "599", "599", "KR/", "C"},
};

inline const Contact VhfLog[] = {
    {"   1", "211226", "1803", "2  ", "SP5XYZ",   "59 ", "59 ", "003JO91QA", "S"},
    {"   2", "211226", "1810", "2  ", "SQ5ABC/P", "59 ", "57 ", "012KO12BC", "F"},
};

// The file's CR LF lines, without their line ends; a line without CR LF ends the list with a
// marker, so that a missing line end fails the comparison.
inline std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < file.size()) {
        const std::size_t end = file.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back("<no CR LF> " + file.substr(start));
            break;
        }
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The output lines of a shell command (stderr included), the exit status in status: how the
// tests run the readers of tests/tools.
inline std::vector<std::string> CommandLines(const std::string& command, int& status) {
    std::vector<std::string> lines;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return lines;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    status = pclose(pipe);
    return lines;
}

} // namespace reports_test

class ReportsTest : public PlatformTest {
protected:
    void SetUp() override {
        ResetProgram();
        ResetWindowStack();
        programState.contestName = "TEST";
        AllocateLog();
        ReturnToLogWindow();
    }
    void TearDown() override { ResetWindowStack(); }

    // The HF station: category KF NADMOR, own exchange KR.
    static void HfStation() {
        contestParams.stationCall = "SP9TAL";
        contestParams.sentReport = "KR";
        contestParams.operatorName = "JAN KOWALSKI";
        contestParams.homeAddress = "UL. DLUGA 1, KRAKOW";
        contestParams.category = "KF NADMOR";
        contestParams.locator = "";
    }
    // The 2 m station: category UKF, locator KO02MD.
    static void VhfStation() {
        HfStation();
        contestParams.category = "UKF";
        contestParams.locator = "KO02MD";
    }

    // Appends a finished contact to the log in memory.
    static void Add(const reports_test::Contact& c) {
        QsoRecord& r = logTable.Record(logTable.newIndex);
        r.serial = c.serial;
        r.date = c.date;
        r.time = c.time;
        r.band = c.band;
        r.call = c.call;
        r.rstSent = c.rstSent;
        r.rstReceived = c.rstReceived;
        r.exchange = c.exchange;
        r.mode = c.mode;
        ++logTable.newIndex;
    }


    // Runs the operation until the key script runs out; false when it ended before that.
    template <typename F> bool RunUntilKeysRunOut(F&& operation) {
        try {
            operation();
        } catch (const platform::test::KeyScriptExhausted&) {
            return true;
        }
        return false;
    }
};
