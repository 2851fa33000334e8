#pragma once
// The keyer configuration files (.SET): Ctrl-S saves the settings in force, Ctrl-L loads a
// chosen file.

#include "shared/len_str.h"

void SaveConfig();
// True when a file was loaded and its settings are in force; loadedName is then its name,
// for the status panel, which the caller draws again.
bool LoadConfig(LenStr<12>& loadedName);
