#include "core/confirm_quit.h"

#include "bandmap/band_map.h"
#include "bandmap/band_map_file.h"
#include "console/dialog.h"
#include "console/keys.h"
#include "platform/process/exit_path.h"
#include "platform/terminal/text_output.h"
#include "console/window_state.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/param_file.h"
#include "editor/log_page.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "reports/kept_keyer_settings.h"
#include "scoring/call_database.h"

namespace {

bool Confirms(KeyCode key) {
    return key == 'T' || key == 't' || key == KeyEnter;
}

// A termination signal ends the program as the shutdown does: the keying and the ticks are
// already stopped by the exit path when this runs.
void SaveFilesHook(platform::ExitReason) {
    WriteParams(workTicks);
    SaveKeptKeyerSettings();
    WriteWholeLog();
    // The cluster's latest spots, which wait up to 10 s for the file otherwise.
    SaveBandMapFile(BandMapNowSeconds(), true);
}

} // namespace

void ConfirmQuit() {
    OpenDialog(18, 22, 45, 24, " ZAKONCZ ", DoubleFrame, sharedDialogSlot);
    platform::ClearWindow();
    platform::GoTo(2, 1);
    platform::WriteText("  Jestes pewien ? (T/N) ");
    platform::GoTo(21, 1);
    const KeyCode key = ReadKeyCode();
    CloseDialog(sharedDialogSlot);
    if (!Confirms(key)) {
        // The record keeps its call; the loop writes the field again when it goes on.
        SelectLogWindow();
        platform::GoTo(log_column::Call, logTable.cursorRow);
        platform::WriteText("              ");
        platform::GoTo(log_column::Call, logTable.cursorRow);
        return;
    }
    ShutDown();
}

void ShutDown() {
    // The key goes up and the port lines are released before the timer routines go.
    StopSending();
    ReleaseForCom();
    ReleaseForLpt();
    RemoveKeyer();
    platform::SetTextColor(7);
    platform::RestoreStartupAttribute();
    platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ClearWindow();
    // From here the files are written by this shutdown; a signal must not write them again
    // from records that are being released.
    platform::SetExitHook(platform::ExitStage::SaveFiles, nullptr);
    WriteParams(workTicks);
    SaveKeptKeyerSettings();
    WriteWholeLog();
    SaveBandMapFile(BandMapNowSeconds(), true);
    ReleaseLog();
    ReleaseCallDatabase();
    platform::ExitProgram(0);
}

void SaveFilesOnSignal() {
    platform::SetExitHook(platform::ExitStage::SaveFiles, SaveFilesHook);
}
