#pragma once
// The check list of the call being typed ("SPR" on): in the lower area, the calls that
// contain the typed text, each once, from the log (a worked one followed by '*', a duplicate
// of the new line in light red), then the callsign database when it is on, then the master
// call file; on the last row apart, the calls one character away from the typed one.

#include "shared/len_str.h"

void ShowCheckList(const LenStr<14>& call);
