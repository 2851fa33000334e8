#include "reports/summary_run.h"

#include <string_view>

#include "console/platform/exit_path.h"
#include "console/platform/files.h"
#include "console/platform/program.h"
#include "console/platform/text_file.h"
#include "console/text_utils.h"
#include "core/contest_setup.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/param_file.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "reports/contest_summary.h"
#include "reports/summary_page.h"
#include "scoring/multipliers.h"
#include "scoring/statistics.h"

namespace {

[[noreturn]] void Fail(std::string_view message) {
    std::string text = "talmir --summary: ";
    text += message;
    text += "\nNothing was written.\n";
    platform::SetExitMessage(text);
    platform::ExitProgram(SummaryFailedExitCode);
}

void RequireFile(std::string_view name, std::string_view what) {
    if (!platform::FileExists(name)) {
        Fail(std::string(name) + " (" + std::string(what) +
             ") is not in the current directory.");
    }
}

void TakeContestName() {
    const std::string_view argument = platform::Argument(1);
    const LenStr<8> name = UpperLatin(LenStr<8>(argument));
    if (argument.size() > 8 || !IsValidFileName(name)) {
        Fail("\"" + std::string(argument) + "\" is no contest name (at most 8 letters or digits).");
    }
    programState.contestName = name;
}

void WritePage(std::string_view page) {
    const std::string name = std::string(programState.contestName.View()) + ".HTML";
    platform::TextFile file;
    file.Create(name);
    file.Write(page);
    file.Close();
}

} // namespace

std::string RunSummary() {
    ResetProgram();
    TakeContestName();
    RequireFile(CountyFileName, "the county file");
    RequireFile(ParamFileName().View(), "the contest's parameter file");
    RequireFile(LogFileName().View(), "the contest's log");
    LoadCountyFile();
    AllocateLog();
    ReadParams();
    LoadLog();
    // The statistics of the screen after start-up: the per-mode sums the Cabrillo header uses.
    RefreshStatistics(logTable.newIndex, 1);
    const ContestSummary summary = ComputeSummary();
    WritePage(SummaryPage(summary));
    return SummaryText(summary);
}
