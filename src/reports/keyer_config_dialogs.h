#pragma once
// The keyer configuration files (.SET): Ctrl-S saves the settings in force, Ctrl-L loads a
// chosen file.

#include <string_view>

#include "reports/keyer_config_file.h"
#include "shared/len_str.h"

void SaveConfig();
// True when a file was loaded and its settings are in force; loadedName is then its name,
// for the status panel, which the caller draws again.
bool LoadConfig(LenStr<12>& loadedName);
// "  BLAD NAME.SET: linia N bez liczby; nie wczytano": what is wrong with a file that did not
// read, for the message line.
LenStr<80> UnreadFileText(std::string_view name, const ConfigReadFault& fault);
