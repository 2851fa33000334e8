// The mode and band keys of the call field; with rig control they tune the radio too.
#include "console/platform/timer.h"
#include "core/line_corrections.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "editor/field_editors.h"
#include "editor/log_page.h"
#include "rig/rig_tuning.h"
#include "scoring/statistics.h"
#include "shared/key_code.h"

void SetModeKey(std::uint8_t scanCode) {
    const int key = scanCode - scan::AltF1 + 1; // 1 Alt-F1, 2 Alt-F2, 3 Alt-F3
    if (key < 1 || key > ModeCount) {
        return;
    }
    if (logTable.current == logTable.newIndex) {
        // The new line takes the mode when the call field starts again.
        if (key == 1 || key == 2 || (key == 3 && programState.currentBand == 3)) {
            programState.currentMode = static_cast<std::uint8_t>(key);
            TuneRigToNewLine();
        }
        RefreshStatistics(logTable.newIndex, 1);
        return;
    }
    // A stored line takes the mode and the mode's default reports; the text typed over it
    // and not finished is given back first. The change is stored and scored at once.
    GiveBackUnfinishedLine();
    QsoRecord& line = logTable.Current();
    if (key == 3 && !(line.band == "2  ")) {
        RedrawRowsInPlace();
        return; // FM only on 2 m
    }
    {
        platform::HoldTicks hold(platform::tickLock);
        line.mode = ModeLetters[key];
        line.rstSent = DefaultReports[key];
        line.rstReceived = DefaultReports[key];
    }
    StoreOlderLineChange();
    RedrawRowsInPlace();
}

void ToggleBand() {
    if (logTable.current == logTable.newIndex) {
        programState.currentBand = static_cast<std::uint8_t>(programState.currentBand == 1 ? 2 : 1);
        TuneRigToNewLine();
        return;
    }
    // As for the mode: stored and scored at once, and the contact's frequency, which was
    // on the other band, is forgotten.
    GiveBackUnfinishedLine();
    QsoRecord& line = logTable.Current();
    if (line.band == "80 ") {
        line.band = "40 ";
    } else if (line.band == "40 ") {
        line.band = "80 ";
    }
    StoreOlderLineChange();
    RedrawRowsInPlace();
}
