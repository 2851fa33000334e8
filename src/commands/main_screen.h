#pragma once
// The main screen around the log: the status panel with the clock and help strips, the help
// pages, and the message line of the lower area.

#include <string_view>

// The message line (ShowMessageLine) is shared with the keyer's displays.
#include "keyer/keyer_display.h"
#include "shared/len_str.h"

void DrawStatusPanel(const LenStr<4>& keyingPort, const LenStr<12>& configName);
// "ENT:" over "WL." or "WYL." at the panel's top right, beside the box: whether Enter sends.
void DrawEnterSendsField();
// The help pages; returns when the operator leaves them.
void ShowHelp();
