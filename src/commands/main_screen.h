#pragma once
// The main screen around the log: the status panel with the clock and help strips and the
// help pages.

#include <string_view>

#include "shared/len_str.h"

void DrawStatusPanel(const LenStr<4>& keyingPort, const LenStr<12>& configName);
// Ctrl-L: a keyer configuration file chosen and loaded (LoadConfig), and the status panel
// drawn again with its name; the cursor back where it stood in the log window.
void LoadKeyerConfig();
// "ENT:" over "WL." or "WYL." at the panel's top right, beside the box: whether Enter sends.
void DrawEnterSendsField();
// The help pages; returns when the operator leaves them.
void ShowHelp();
