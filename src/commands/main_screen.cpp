#include "commands/main_screen.h"

#include "console/platform/text_output.h"
#include "console/text_utils.h"
#include "console/window_stack.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "editor/log_page.h"
#include "keyer/keyer_settings.h"
#include "rig/rig_follow.h"

namespace {

constexpr std::string_view VersionText = "1.5\xE1";

std::string_view OnOff(bool on) {
    return on ? "WL. " : "WYL.";
}

} // namespace

void DrawStatusPanel(const LenStr<4>& portName, const LenStr<12>& configName) {
    using namespace platform;
    SetTextBackground(3);
    SetWindow(62, 1, 80, 1);
    ClearWindow();
    WriteText(" Czas -");
    SetWindow(62, 24, 80, 25);
    ClearWindow();
    WriteText("   Alt-H   POMOC");
    DrawRigStrip();

    SetTextBackground(4);
    SetWindow(2, 1, 60, 7);
    ClearWindow();
    DrawDoubleBox(5, 1, 54, 3, 15);
    SetTextColor(15);
    GoTo(11, 2);
    WriteText("Z A W O D Y  T A L M I R  ver ");
    WriteText(VersionText);
    GoTo(5, 4);
    WriteText("P L I K   :   ");
    WriteText(UpperLatin(programState.contestName).View());
    GoTo(5, 5);
    WriteText("Z N A K   :   ");
    WriteText(contestParams.stationCall.View());
    WriteText(" ");
    GoTo(5, 6);
    WriteText("CW AKCEL. :   ");
    WriteNumber(keyerSettings.qrqStep);
    WriteText(" WPM");
    GoTo(5, 7);
    WriteText("PORT/RTS  :   ");
    WriteText(portName.View());
    WriteText("/0 V ");
    GoTo(33, 4);
    WriteText("DB / SPR  :  ");
    WriteText(programState.databaseUse ? "WL. / " : "WYL./ ");
    WriteText(OnOff(programState.partialCheck));
    GoTo(33, 5);
    WriteText("TON/SKR   :  ");
    WriteNumber(keyerSettings.toneHz);
    WriteText(" Hz / ");
    WriteText(OnOff(keyerSettings.cutNumbers));
    GoTo(33, 6);
    WriteText("SZYBK.CW  :  ");
    WriteNumber(keyerSettings.speedWpm);
    WriteText(" WPM");
    GoTo(33, 7);
    WriteText("KONFIGUR. :  ");
    if (configName.Empty()) {
        WriteText("STAND.  ");
    } else {
        const std::string_view name = configName.View();
        WriteText(name.substr(0, name.find('.')));
        WriteText("    ");
    }
    SelectLogWindow();
}

void ShowHelp() {
    // The help pages come with the main-screen work; until then the start-up and Alt-H go
    // on at once.
}
