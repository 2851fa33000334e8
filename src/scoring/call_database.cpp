// The callsign database comes with its own work; until then start-up creates the file of
// the band when it is missing, and the lookups, the learning and the checking aids do
// nothing.
#include "scoring/call_database.h"

#include "console/platform/files.h"
#include "console/platform/text_file.h"
#include "core/program_state.h"

namespace {

std::string_view DatabaseFileName() {
    return programState.currentBand == 3 ? "TL_VHF.DAT" : "TL_HF.DAT";
}

} // namespace

void AllocateCallDatabase() {}
void ReleaseCallDatabase() {}

void LoadCallDatabase() {
    if (!platform::FileExists(DatabaseFileName())) {
        platform::TextFile file;
        file.Create(DatabaseFileName());
        file.Close();
    }
}

void LookupCall(const LenStr<14>&, std::uint8_t) {}
void LearnCall(const LenStr<14>&, std::string_view) {}
void SearchDatabase() {}
void ShowPrefixMatches(const LenStr<14>&) {}
void ListPartialMatches(const LenStr<14>&) {}
void ResetCallDatabase() {}
