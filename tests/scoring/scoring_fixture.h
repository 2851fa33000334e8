#pragma once
// A log in memory for the scoring tests: records of a vector put into the log table, the
// multiplier file written to the test directory, and the program reset before each test.

#include <string>
#include <string_view>
#include <vector>

#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "scoring/locator.h"
#include "scoring/multipliers.h"
#include "support/platform_fixture.h"

class ScoringTest : public PlatformTest {
protected:
    void SetUp() override {
        ForgetRecords();
        ResetProgram();
        store_.assign(MaxLogRecords + 1, QsoRecord{});
        for (unsigned i = 1; i <= MaxLogRecords; ++i) {
            store_[i].serial = SerialText(i);
            logTable.records[i] = &store_[i];
        }
        // The records belong to the test, not to the program's heap: a capacity of 0 keeps the
        // log store from ever releasing them.
        logTable.capacity = 0;
        logTable.current = 1;
        logTable.newIndex = 1;
        logTable.cursorRow = 1;
    }
    void TearDown() override { ForgetRecords(); }

    static void ForgetRecords() {
        for (unsigned i = 1; i <= MaxLogRecords; ++i) {
            logTable.records[i] = nullptr;
        }
        logTable.capacity = 0;
    }

    // Fills the new line as the entry loop does before scoring it.
    QsoRecord& NewLine(std::string_view band, std::string_view call, std::string_view exchange,
                       std::string_view mode) {
        QsoRecord& record = logTable.Record(logTable.newIndex);
        record.band = band;
        record.call = call;
        record.exchange = exchange;
        record.mode = mode;
        record.rstSent = mode == "C" ? "599" : "59 ";
        record.rstReceived = record.rstSent;
        record.SetPoints(0);
        return record;
    }
    // Logs the new line with the given points and moves on, as finishing it does.
    QsoRecord& Log(std::string_view band, std::string_view call, std::string_view exchange,
                   std::string_view mode, int points = 1) {
        QsoRecord& record = NewLine(band, call, exchange, mode);
        record.SetPoints(points);
        ++logTable.newIndex;
        logTable.current = logTable.newIndex;
        return record;
    }

    void WriteCountyFile(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) {
            bytes += line;
            bytes += "\r\n";
        }
        pc.files.WriteFile("POWIATY.DAT", bytes);
    }
    // A small multiplier file: three counties and two special stations.
    void LoadSmallCountyFile() {
        WriteCountyFile({"[MNOZNIKI]", "GD Gdansk*", "GA Gdynia", "KR Krakow", "[ZNAKISPEC]",
                         "SN0ABC        3", "DR0XYZ        5", "SN1MM/MM      7"});
        LoadCountyFile();
    }
    void SetOwnLocator(std::string_view locator) {
        contestParams.locator = locator;
        LocatorToLonLat(locator, ownLon, ownLat);
    }

private:
    std::vector<QsoRecord> store_;
};
