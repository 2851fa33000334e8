#include "reports/summary_run.h"

#include <string_view>

#include "platform/process/exit_path.h"
#include "platform/files/files.h"
#include "platform/process/program.h"
#include "platform/files/text_file.h"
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

// What a stop while the contest is read says first; a stop of its own (a damaged log, the
// run-time error of a bad number) says why after it or in its place.
void ExplainReadFailures() {
    const std::string name(programState.contestName.View());
    platform::SetExitMessage("talmir --summary: the contest " + name +
                             " cannot be read. Nothing was written.\n");
}

void RequireCounties() {
    if (!CountyFileHasCounties()) {
        Fail(std::string(CountyFileName) +
             " gives no county: no line follows [MNOZNIKI], or the first one is blank.");
    }
}

// The page goes to a temporary file renamed over NAME.HTML once it is whole; a write that
// fails (a full disk, the file-size limit) removes the temporary file and leaves an earlier
// page as it was, and the run-time error names the file.
void WritePage(std::string_view page) {
    const std::string name = std::string(programState.contestName.View()) + ".HTML";
    platform::SetExitMessage("talmir --summary: " + name +
                             " could not be written; an earlier page is left as it was.\n");
    platform::TextFile file;
    file.Create(name);
    file.Write(page);
    file.Close();
    platform::SetExitMessage({});
}

} // namespace

std::string RunSummary() {
    ResetProgram();
    // Whatever stops the reading (a missing or damaged file, a bad number, no memory) is one
    // failure to the caller: the contest cannot be summed up.
    platform::SetFailureExitCode(SummaryFailedExitCode);
    TakeContestName();
    ExplainReadFailures();
    RequireFile(CountyFileName, "the county file");
    RequireFile(ParamFileName().View(), "the contest's parameter file");
    RequireFile(LogFileName().View(), "the contest's log");
    LoadCountyFile();
    RequireCounties();
    AllocateLog();
    ReadParams();
    // Repairs stay in memory: the summary writes no file of the contest's own.
    LoadLog(LogLoad::InMemory);
    const ContestSummary summary = ComputeSummary();
    platform::SetFailureExitCode(0);
    platform::SetExitMessage({});
    WritePage(SummaryPage(summary));
    return SummaryText(summary);
}
