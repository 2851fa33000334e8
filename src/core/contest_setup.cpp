#include "core/contest_setup.h"

#include "core/contest_params.h"
#include "core/param_file.h"
#include "core/program_state.h"

bool IsValidFileName(std::string_view name) {
    name = name.substr(0, 12);
    if (name.empty()) {
        return false;
    }
    constexpr std::string_view refused = " ()*+,./:;<=>?[\\]";
    return name.find_first_of(refused) == std::string_view::npos;
}

void ContestSetup() {
    // The set-up form (station data, category, locator, keying port) comes with the
    // contest set-up work. Until then a new contest gets empty station data in the first
    // category, so that its parameter file exists and the next start reads its log.
    contestParams = ContestParams{};
    contestParams.category = "KF NADMOR";
    programState.currentBand = 1;
    programState.currentMode = 1;
    WriteParams(0);
}
