#pragma once
// The contest's own keyer settings (NAME.KEY, in the format of the .SET files): written at
// every end of the contest and read at its next start, so that the speed, QRQ step, tone,
// ratios, automatic CQ and SPR the operator left are the ones he finds again. Ctrl-L still
// loads any other file. A contest without the file starts with the keyer's defaults.

#include <string_view>

#include "shared/len_str.h"

LenStr<12> KeptSettingsFileName();
// At the start, after the parameter file: the kept settings taken over, when the file is
// there. A file that does not read is left alone and said by KeptSettingsNotice.
void LoadKeptKeyerSettings();
// At the end: the settings in force written; a failure is a run-time error.
void SaveKeptKeyerSettings();
// What the start says about a kept file that did not read; empty when there is nothing.
std::string_view KeptSettingsNotice();
void ResetKeptKeyerSettings();
