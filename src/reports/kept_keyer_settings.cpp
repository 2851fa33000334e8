/*
 * Carries the keyer settings of a contest from one session to the next, in a file named after the
 * contest. Loading reads the file whole before anything is put in force, so a file that does not
 * read leaves the settings as they were and a notice behind. The notice stays until the next load
 * or reset.
 */
#include "reports/kept_keyer_settings.h"

#include "platform/files/files.h"
#include "platform/time/timer.h"
#include "core/program_state.h"
#include "keyer/keyer_settings.h"
#include "keyer/morse_engine.h"
#include "reports/keyer_config_dialogs.h"
#include "reports/keyer_config_file.h"

namespace {

struct KeptSettingsState {
    LenStr<80> notice;
};
KeptSettingsState kept;

} // namespace

LenStr<12> KeptSettingsFileName() {
    LenStr<12> name = programState.contestName;
    name.Append(".KEY");
    return name;
}

void LoadKeptKeyerSettings() {
    kept.notice.Clear();
    const LenStr<12> name = KeptSettingsFileName();
    if (!platform::FileExists(name.View())) {
        return;
    }
    ProgramConfig config;
    ConfigReadFault fault;
    if (!ReadConfigFile(name.View(), config, fault)) {
        kept.notice = UnreadFileText(name.View(), fault);
        return;
    }
    ApplyConfig(config);
    // Not SetSpeed: it drops the keys typed ahead, and at the start they are the operator's.
    platform::HoldTicks hold(platform::tickLock);
    // The timing is recomputed for a speed other than 0; with 0 it stays as it was.
    if (keyerSettings.speedWpm != 0) {
        ComputeTiming(keyerSettings.speedWpm);
    }
}

void SaveKeptKeyerSettings() { WriteConfigFile(KeptSettingsFileName().View(), ConfigInForce()); }

std::string_view KeptSettingsNotice() { return kept.notice.View(); }

void ResetKeptKeyerSettings() { kept = KeptSettingsState{}; }
